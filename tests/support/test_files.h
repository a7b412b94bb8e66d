// Whole files as bytes for the tests, through the C library so that the host tests and the Wine tests
// share them; what the utility itself sees goes through Win32 in test_folders.h.
#ifndef TIDEWAR_TESTS_TEST_FILES_H
#define TIDEWAR_TESTS_TEST_FILES_H

#include <stdint.h>
#include <string>
#include <vector>

// The whole file as bytes, or "<missing>" when it cannot be read.
std::string FileText(const std::string& path);
// The whole file as bytes; empty when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::string& path);

// Write a file of exactly these bytes; true on success.
bool WriteText(const std::string& path, const std::string& bytes);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A file of exactly size bytes of a repeating pattern, starting with "MZ" like a program.
bool WriteFileOfSize(const std::string& path, uint32_t size);

#endif
