// The byte buffer and the random source of the generator.
#include "bytes.h"

#include <stdio.h>
#include <string.h>

// Capping the limit at the array's capacity is what keeps all appends inside data. Old bytes stay
// but are no longer counted.
void BytesStart(Bytes* bytes, uint32_t limit)
{
    bytes->size = 0;
    bytes->limit = limit < (uint32_t)BYTES_CAPACITY ? limit : (uint32_t)BYTES_CAPACITY;
}

uint32_t BytesLeft(const Bytes* bytes)
{
    return bytes->limit - bytes->size;
}

void PutByte(Bytes* bytes, unsigned value)
{
    // Past the limit bytes are dropped silently, so a wider value can be cut: with 3 bytes left,
    // PutU32 loses its top byte.
    if (bytes->size < bytes->limit)
        bytes->data[bytes->size++] = (unsigned char)value;
}

void PutU16(Bytes* bytes, unsigned value)
{
    PutByte(bytes, value & 0xFF);
    PutByte(bytes, (value >> 8) & 0xFF);
}

void PutU32(Bytes* bytes, uint32_t value)
{
    // Low half first: 0x12345678 is stored as 78 56 34 12.
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}

void PutText(Bytes* bytes, const char* text)
{
    // The terminating zero is not stored.
    PutBlock(bytes, text, (uint32_t)strlen(text));
}

void PutBlock(Bytes* bytes, const void* data, uint32_t count)
{
    if (count > BytesLeft(bytes))
        count = BytesLeft(bytes);
    memcpy(bytes->data + bytes->size, data, count);
    bytes->size += count;
}

int SaveBytes(const Bytes* bytes, const char* path)
{
    FILE* file = fopen(path, "wb");
    if (!file) {
        fprintf(stderr, "mkpayloads: cannot create %s\n", path);
        return 0;
    }
    int ok = fwrite(bytes->data, 1, bytes->size, file) == bytes->size;
    if (fclose(file) != 0)
        ok = 0;
    if (!ok)
        fprintf(stderr, "mkpayloads: cannot write %s\n", path);
    return ok;
}

void RandomSeed(Random* random, uint32_t seed)
{
    // A zero state would stay zero; the odd constant spreads small seeds.
    random->state = seed * 2654435761u ^ 0x9E3779B9u;
    // The multiplier is odd, so exactly one seed leads here.
    if (random->state == 0)
        random->state = 1;
}

uint32_t RandomNext(Random* random)
{
    uint32_t x = random->state;
    // Each step can be undone, so a non-zero state never turns into zero.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random->state = x;
    return x;
}

uint32_t RandomBelow(Random* random, uint32_t bound)
{
    // A bound of 0 gives 0 and draws nothing, leaving the sequence where it was.
    return bound ? RandomNext(random) % bound : 0;
}
