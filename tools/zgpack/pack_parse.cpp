// Optimal parse: the cheapest token stream, in bytes, over literal runs, both fills and the matches found.
//
// Walking backwards, cost[i] is the fewest stream bytes that produce input[i..size), and among parses of
// that size the fewest tokens, since every token costs the decoder a dispatch. Every back-reference
// costs 3 bytes whatever its length and distance, so the longest match at a position offers all shorter
// lengths too.
#include "payload_packer.h"
#include "payload_format.h"

#include <stdlib.h>

// Long fills shorter than this many bytes past the short fill's reach are all tried, longer ones only at
// their longest: a fill that long is only ever cut short by the run's or the buffer's end.
#define PACK_LONG_FILL_TRIED 256

// A cost is stream bytes in the high half and tokens in the low half, compared as one number.
#define PACK_COST(bytes) ((uint64_t)(bytes) << 32 | 1u)

uint32_t ChoosePackSteps(const unsigned char* input, uint32_t size, const PackMatch* matches, PackStep* steps)
{
    uint64_t* cost = (uint64_t*)malloc(sizeof(uint64_t) * ((size_t)size + 1));
    if (cost == NULL)
        return 0xFFFFFFFFu;
    cost[size] = 0;
    uint32_t run = 0;   // bytes equal to input[i] from i on
    for (uint32_t i = size; i-- > 0;) {
        run = (i + 1 < size && input[i] == input[i + 1]) ? run + 1 : 1;
        uint32_t position = i & (PAYLOAD_RING_SIZE - 1);
        uint32_t left = size - i;
        uint64_t best = UINT64_MAX;
        uint32_t bestLength = 0;
        uint32_t bestKind = PAYLOAD_TOKEN_LITERALS;

        // A long fill must fit the buffer at its position; the decoder would take a longer one around
        // the ring, but no payload of ours relies on that.
        uint32_t longLimit = run;
        if (longLimit > PAYLOAD_LONG_FILL_MAX)
            longLimit = PAYLOAD_LONG_FILL_MAX;
        if (longLimit > PAYLOAD_BUFFER_SIZE - position)
            longLimit = PAYLOAD_BUFFER_SIZE - position;
        if (longLimit > PAYLOAD_FIELD_MAX) {
            if (PACK_COST(3) + cost[i + longLimit] < best) {
                best = PACK_COST(3) + cost[i + longLimit];
                bestLength = longLimit;
                bestKind = PAYLOAD_TOKEN_LONG_FILL;
            }
            uint32_t top = longLimit - 1;
            if (top > PAYLOAD_FIELD_MAX + PACK_LONG_FILL_TRIED)
                top = PAYLOAD_FIELD_MAX + PACK_LONG_FILL_TRIED;
            for (uint32_t length = top; length > PAYLOAD_FIELD_MAX; length--) {
                if (PACK_COST(3) + cost[i + length] < best) {
                    best = PACK_COST(3) + cost[i + length];
                    bestLength = length;
                    bestKind = PAYLOAD_TOKEN_LONG_FILL;
                }
            }
        }

        for (uint32_t length = matches[i].length; length >= 3; length--) {
            if (PACK_COST(3) + cost[i + length] < best) {
                best = PACK_COST(3) + cost[i + length];
                bestLength = length;
                bestKind = PAYLOAD_TOKEN_COPY;
            }
        }

        uint32_t shortLimit = run < PAYLOAD_FIELD_MAX ? run : PAYLOAD_FIELD_MAX;
        for (uint32_t length = shortLimit; length >= 1; length--) {
            if (PACK_COST(2) + cost[i + length] < best) {
                best = PACK_COST(2) + cost[i + length];
                bestLength = length;
                bestKind = PAYLOAD_TOKEN_SHORT_FILL;
            }
        }

        uint32_t literalLimit = left < PAYLOAD_FIELD_MAX ? left : PAYLOAD_FIELD_MAX;
        for (uint32_t length = literalLimit; length >= 1; length--) {
            if (PACK_COST(1 + length) + cost[i + length] < best) {
                best = PACK_COST(1 + length) + cost[i + length];
                bestLength = length;
                bestKind = PAYLOAD_TOKEN_LITERALS;
            }
        }

        cost[i] = best;
        steps[i].length = (uint16_t)bestLength;
        steps[i].kind = (uint8_t)bestKind;
    }
    uint32_t total = (uint32_t)(cost[0] >> 32);
    free(cost);
    return total;
}
