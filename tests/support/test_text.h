// Text helpers of the in-process tests: a file's bytes, the lines of a list box.
#ifndef TIDEWAR_TESTS_TEST_TEXT_H
#define TIDEWAR_TESTS_TEST_TEXT_H

#include <windows.h>

#include <string>
#include <vector>

// The whole file as bytes, or "<missing>" when it cannot be read.
std::string FileText(const std::string& path);

// Every line of a list box of this process, in order.
std::vector<std::string> ListBoxLines(HWND list);

#endif
