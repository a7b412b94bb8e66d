// Text of this process's windows for the in-process tests: the lines of a list box.
#ifndef TIDEWAR_TESTS_TEST_TEXT_H
#define TIDEWAR_TESTS_TEST_TEXT_H

#include <windows.h>

#include <string>
#include <vector>

// Every line of a list box of this process, in order.
std::vector<std::string> ListBoxLines(HWND list);

#endif
