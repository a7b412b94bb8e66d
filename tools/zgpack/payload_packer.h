// The packer of compressed payloads; it lives in the host tools only, the product merely decodes.
#ifndef TIDEWAR_ZGPACK_PAYLOAD_PACKER_H
#define TIDEWAR_ZGPACK_PAYLOAD_PACKER_H

#include <stdint.h>

// Longest back-reference usable at one input position: length 0 when there is none of 3 bytes or more.
struct PackMatch {
    uint16_t distance;   // 1..16384 bytes back in the decoded output (zeros before its start)
    uint8_t length;
};

// One token of the parse, at the input position where it starts.
struct PackStep {
    uint16_t length;
    uint8_t kind;   // PAYLOAD_TOKEN_*
};

struct PackedPayload {
    unsigned char* bytes;   // malloc'd header and token stream
    uint32_t length;
};

// Fills matches[0..size-1]; chainDepth bounds the candidates tried per position. 0 when memory runs out.
int FindPackMatches(const unsigned char* input, uint32_t size, uint32_t chainDepth, PackMatch* matches);

// Chooses the cheapest tokens for the matches found; steps[i] is meaningful where a token starts.
// Returns the token stream's size in bytes, 0 only for empty input; 0xFFFFFFFF when memory runs out.
uint32_t ChoosePackSteps(const unsigned char* input, uint32_t size, const PackMatch* matches, PackStep* steps);

// Packs input and checks that the product's decoder gives it back; 0 when memory runs out or the
// check fails (packed is then empty).
int PackPayload(const unsigned char* input, uint32_t size, PackedPayload* packed);
void FreePackedPayload(PackedPayload* packed);

// Checks that payload decodes to exactly expected; 1 when it does.
int PayloadReproduces(const unsigned char* payload, uint32_t length, const unsigned char* expected, uint32_t size);

#endif
