// A plain decoder for comparison: one byte at a time and one write per token, the format at its most
// literal, without the product decoder's blocks and pieces.
#ifndef TIDEWAR_TESTS_REFERENCE_DECODER_H
#define TIDEWAR_TESTS_REFERENCE_DECODER_H

#include <stdint.h>
#include <string>

// 1 and the whole output, or 0 (truncated header or token) and the bytes written before the failure.
int ReferenceDecode(const unsigned char* payload, uint32_t length, std::string* out, size_t outputCap);

#endif
