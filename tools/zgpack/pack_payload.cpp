// Packs a file into a payload: matches, parse, header and tokens, then the decoder's own check.
#include "payload_packer.h"
#include "payload_format.h"
#include "payload_decoder.h"

#include <stdlib.h>
#include <string.h>

// Enough candidates per position to find nearly every long match in PE files while a few MB still pack
// in about a second.
#define PACK_CHAIN_DEPTH 256

// Progress of a comparison made while decoding: done counts the bytes of expected already matched
// and never exceeds size.
struct ReproduceCheck {
    const unsigned char* expected;
    uint32_t size;
    uint32_t done;
};

static int CompareWithExpected(void* sink, const unsigned char* bytes, uint32_t count)
{
    ReproduceCheck* check = (ReproduceCheck*)sink;
    // The count is tested first, which keeps memcmp inside expected; the subtraction can't wrap
    // because done stays within size.
    if (count > check->size - check->done || memcmp(bytes, check->expected + check->done, count) != 0)
        return 0;
    check->done += count;
    return 1;
}

int PayloadReproduces(const unsigned char* payload, uint32_t length, const unsigned char* expected, uint32_t size)
{
    ReproduceCheck check = {expected, size, 0};
    // A payload that decodes to only the first part of expected passes each comparison, so the
    // final count has to be checked as well.
    return DecodePayload(payload, length, CompareWithExpected, &check) && check.done == size;
}

// Follows the parse from position 0, moving on by each step's length, so steps that lie inside a
// token are never looked at. Returns the position just past the last byte written.
static unsigned char* WriteTokens(unsigned char* out, const unsigned char* input, uint32_t size,
                                  const PackMatch* matches, const PackStep* steps)
{
    uint32_t i = 0;
    while (i < size) {
        uint32_t length = steps[i].length;
        // The top two bits of the first byte tell the tokens apart. Five literals start with 0xC5,
        // a short fill of 10 with 0x4A, and a long fill of 300 (0x12C) with 0x81 0x2C.
        switch (steps[i].kind) {
        case PAYLOAD_TOKEN_LITERALS:
            *out++ = (unsigned char)(0xC0 | length);
            memcpy(out, input + i, length);
            out += length;
            break;
        case PAYLOAD_TOKEN_SHORT_FILL:
            *out++ = (unsigned char)(0x40 | length);
            *out++ = input[i];
            break;
        case PAYLOAD_TOKEN_LONG_FILL:
            *out++ = (unsigned char)(0x80 | length >> 8);
            *out++ = (unsigned char)(length & 0xFF);
            *out++ = input[i];
            break;
        // Copies: at i = 100 with distance 300 the index is -200, which the mask turns into 16184,
        // written as 0x3F 0x38. The offset is below 16384, so the first byte stays under 0x40. The
        // length is the step's and may be less than the match's, since the same distance serves
        // any shorter copy.
        default: {
            // The source's decoded index is i - distance; the ring holds it at that index modulo its size.
            uint32_t offset = (i - matches[i].distance) & (PAYLOAD_RING_SIZE - 1);
            *out++ = (unsigned char)(offset >> 8);
            *out++ = (unsigned char)(offset & 0xFF);
            *out++ = (unsigned char)length;
            break;
        }
        }
        i += length;
    }
    return out;
}

static void WriteHeader(unsigned char* out, uint32_t size)
{
    memset(out, 0, PAYLOAD_HEADER_SIZE);
    memcpy(out, PAYLOAD_SIGNATURE, PAYLOAD_SIGNATURE_SIZE);
    memcpy(out + PAYLOAD_FIXED_OFFSET, PAYLOAD_FIXED_BYTES, PAYLOAD_FIXED_SIZE);
    // The decoded size is stored lowest byte first: 0x12345 becomes 45 23 01 00.
    out[PAYLOAD_SIZE_OFFSET] = (unsigned char)size;
    out[PAYLOAD_SIZE_OFFSET + 1] = (unsigned char)(size >> 8);
    out[PAYLOAD_SIZE_OFFSET + 2] = (unsigned char)(size >> 16);
    out[PAYLOAD_SIZE_OFFSET + 3] = (unsigned char)(size >> 24);
}

int PackPayload(const unsigned char* input, uint32_t size, PackedPayload* packed)
{
    packed->bytes = NULL;
    packed->length = 0;
    // The extra element keeps the request above zero for empty input, where malloc may return NULL
    // and look like a lack of memory.
    PackMatch* matches = (PackMatch*)malloc(sizeof(PackMatch) * ((size_t)size + 1));
    PackStep* steps = (PackStep*)malloc(sizeof(PackStep) * ((size_t)size + 1));
    unsigned char* out = NULL;
    int ok = 0;
    // Declared ahead of the gotos because C++ forbids jumping forward over an initialized
    // variable.
    uint32_t streamSize;
    if (matches == NULL || steps == NULL || !FindPackMatches(input, size, PACK_CHAIN_DEPTH, matches))
        goto done;
    streamSize = ChoosePackSteps(input, size, matches, steps);
    // 0xFFFFFFFF is the parse's out-of-memory answer; the second test keeps header plus stream
    // within the 32-bit length.
    if (streamSize == 0xFFFFFFFFu || streamSize > 0xFFFFFFFFu - PAYLOAD_HEADER_SIZE)
        goto done;
    out = (unsigned char*)malloc((size_t)PAYLOAD_HEADER_SIZE + streamSize);
    if (out == NULL)
        goto done;
    WriteHeader(out, size);
    // The parse's price sized the buffer, so the tokens written must match it to the byte.
    if (WriteTokens(out + PAYLOAD_HEADER_SIZE, input, size, matches, steps) != out + PAYLOAD_HEADER_SIZE + streamSize)
        goto done;
    // Never hand out a payload the product's decoder would not turn back into the input.
    if (!PayloadReproduces(out, PAYLOAD_HEADER_SIZE + streamSize, input, size))
        goto done;
    packed->bytes = out;
    packed->length = PAYLOAD_HEADER_SIZE + streamSize;
    // The block now belongs to packed, and clearing out keeps the shared cleanup from freeing it.
    out = NULL;
    ok = 1;
done:
    free(out);
    free(matches);
    free(steps);
    return ok;
}

void FreePackedPayload(PackedPayload* packed)
{
    free(packed->bytes);
    packed->bytes = NULL;
    packed->length = 0;
}
