// The streaming decoder of compressed payloads, used by the executor for rows stored compressed.
#ifndef TIDEWAR_CODEC_PAYLOAD_DECODER_H
#define TIDEWAR_CODEC_PAYLOAD_DECODER_H

#include <stdint.h>
#include <stdio.h>

// Receives decoded bytes in order; returns 1 when all of them were taken, 0 to stop the decoding.
typedef int (*PayloadWriteFn)(void* sink, const unsigned char* bytes, uint32_t count);

// Why the last decoding failed (PD_FAIL_NONE after a success).
#define PD_FAIL_NONE 0
#define PD_FAIL_SHORT_HEADER 1   // the payload is shorter than its 32-byte header
#define PD_FAIL_TRUNCATED 2      // a control byte or operand lies past the payload's end
#define PD_FAIL_WRITE 3          // the sink refused bytes

// Decodes payload (its bytes header first, length of them) to the sink; 1 when exactly the header's
// decoded size reached the sink, 0 on failure, with the reason in PayloadFailure().
int DecodePayload(const unsigned char* payload, uint32_t length, PayloadWriteFn write, void* sink);

// Decodes payload to an open binary stream; 0 when the payload is damaged or a write falls short.
int DecompressPayload(const unsigned char* payload, uint32_t length, FILE* stream);

int PayloadFailure(void);
const char* PayloadFailureText(int failure);

#endif
