// Whole-file reads and writes for the packer's command line.
#ifndef TIDEWAR_ZGPACK_FILE_BYTES_H
#define TIDEWAR_ZGPACK_FILE_BYTES_H

#include <stdint.h>

// "-" names standard input or output.
int IsStandardStream(const char* path);

// Reads the whole file into a malloc'd block (never NULL on success, even when empty); 0 on failure,
// also when the file does not fit a 32-bit size (errno EFBIG), with errno saying why.
int ReadFileBytes(const char* path, unsigned char** bytes, uint32_t* size);
// Writes through a new file beside path that takes its name only when whole (output_file.h); 0 on
// failure, with errno saying why, after which only that new file is removed.
int WriteFileBytes(const char* path, const unsigned char* bytes, uint32_t size);

#endif
