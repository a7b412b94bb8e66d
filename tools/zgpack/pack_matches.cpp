// Finds, for every input position, the longest back-reference the decoder's ring can serve.
//
// The input is seen after 16384 zero bytes, which is what the freshly cleared ring holds, so positions
// in the first lap may also refer to zeros. Every distance 1..16384 is one absolute ring offset.
#include "payload_packer.h"
#include "payload_format.h"

#include <stdlib.h>
#include <string.h>

#define PACK_HASH_BITS 16
#define PACK_MIN_MATCH 3

static inline uint32_t HashThree(const unsigned char* p)
{
    uint32_t v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
    return (v * 2654435761u) >> (32 - PACK_HASH_BITS);
}

static inline uint32_t CommonLength(const unsigned char* a, const unsigned char* b, uint32_t limit)
{
    uint32_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        memcpy(&x, a + n, 8);
        memcpy(&y, b + n, 8);
        if (x != y)
            return n + (uint32_t)(__builtin_ctzll(x ^ y) >> 3);
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        n++;
    return n;
}

int FindPackMatches(const unsigned char* input, uint32_t size, uint32_t chainDepth, PackMatch* matches)
{
    const uint32_t ring = PAYLOAD_RING_SIZE;
    // Zero prefix, input, and slack so that hashing and 8-byte compares may look past the end.
    unsigned char* z = (unsigned char*)calloc((size_t)ring + size + 16, 1);
    int32_t* head = (int32_t*)malloc(sizeof(int32_t) << PACK_HASH_BITS);
    int32_t* prev = (int32_t*)malloc(sizeof(int32_t) * ring);
    if (z == NULL || head == NULL || prev == NULL) {
        free(z);
        free(head);
        free(prev);
        return 0;
    }
    if (size > 0)
        memcpy(z + ring, input, size);
    for (uint32_t h = 0; h < (1u << PACK_HASH_BITS); h++)
        head[h] = -1;

    for (uint32_t m = 0; m < ring; m++) {
        uint32_t h = HashThree(z + m);
        prev[m] = head[h];
        head[h] = (int32_t)m;
    }

    for (uint32_t i = 0; i < size; i++) {
        uint32_t n = ring + i;
        uint32_t position = i & (ring - 1);
        uint32_t cap = size - i < PAYLOAD_COPY_MAX ? size - i : PAYLOAD_COPY_MAX;
        uint32_t best = 0;
        uint32_t bestDistance = 0;
        uint32_t h = HashThree(z + n);
        if (cap >= PACK_MIN_MATCH) {
            int32_t m = head[h];
            for (uint32_t tries = chainDepth; m >= 0 && tries > 0; tries--) {
                uint32_t distance = n - (uint32_t)m;
                if (distance > ring)
                    break;
                // A source behind the ring's start reads the mirror, which keeps the ring's first bytes
                // as they were before this token: such a copy must not reach what it writes itself.
                uint32_t limit = cap;
                if (distance > position && distance < limit)
                    limit = distance;
                if (limit > best && z[m + best] == z[n + best]) {
                    uint32_t length = CommonLength(z + m, z + n, limit);
                    if (length > best) {
                        best = length;
                        bestDistance = distance;
                        if (best == cap)
                            break;
                    }
                }
                m = prev[(uint32_t)m & (ring - 1)];
            }
        }
        if (best >= PACK_MIN_MATCH) {
            matches[i].distance = (uint16_t)bestDistance;
            matches[i].length = (uint8_t)best;
        } else {
            matches[i].distance = 0;
            matches[i].length = 0;
        }
        prev[n & (ring - 1)] = head[h];
        head[h] = (int32_t)n;
    }
    free(z);
    free(head);
    free(prev);
    return 1;
}
