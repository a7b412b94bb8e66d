// A fixed-capacity byte buffer that the content makers fill up to an exact size, and a small
// deterministic random source, so that every run of the generator writes the same bytes.
#ifndef TIDEWAR_MKPAYLOADS_BYTES_H
#define TIDEWAR_MKPAYLOADS_BYTES_H

#include <stdint.h>

// The largest plain payload is 670,999 bytes.
enum { BYTES_CAPACITY = 1 << 20 };

struct Bytes {
    uint32_t size;    // bytes written so far
    uint32_t limit;   // the exact size wanted; appends past it are cut
    unsigned char data[BYTES_CAPACITY];
};

void BytesStart(Bytes* bytes, uint32_t limit);
uint32_t BytesLeft(const Bytes* bytes);
void PutByte(Bytes* bytes, unsigned value);
void PutU16(Bytes* bytes, unsigned value);
void PutU32(Bytes* bytes, uint32_t value);
void PutText(Bytes* bytes, const char* text);
void PutBlock(Bytes* bytes, const void* data, uint32_t count);
// Writes the buffer to path; 1 on success.
int SaveBytes(const Bytes* bytes, const char* path);

// xorshift32, seeded per file; never zero.
struct Random {
    uint32_t state;
};

void RandomSeed(Random* random, uint32_t seed);
uint32_t RandomNext(Random* random);
// 0 .. bound-1
uint32_t RandomBelow(Random* random, uint32_t bound);

#endif
