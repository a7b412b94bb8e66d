// Layout of a compressed payload and of the decoder's ring, shared by the decoder and the packer.
#ifndef TIDEWAR_CODEC_PAYLOAD_FORMAT_H
#define TIDEWAR_CODEC_PAYLOAD_FORMAT_H

#include <stdint.h>

// Header, 32 bytes, integers little-endian:
//   0..4   signature, five ASCII letters (written by the packer, never read by the decoder)
//   5..7   00 01 A5
//   8..11  zero
//   12..15 decoded size
//   16..31 zero
// The token stream follows the header.
#define PAYLOAD_HEADER_SIZE 32
#define PAYLOAD_SIGNATURE "TWPAK"
#define PAYLOAD_SIGNATURE_SIZE 5
#define PAYLOAD_FIXED_OFFSET 5
#define PAYLOAD_FIXED_BYTES "\x00\x01\xA5"
#define PAYLOAD_FIXED_SIZE 3
#define PAYLOAD_SIZE_OFFSET 12

// The ring of absolute back-reference offsets, and the mirror of its first bytes just past its end, so
// that a copy starting near the end runs on contiguously.
#define PAYLOAD_RING_SIZE 16384
#define PAYLOAD_MIRROR_SIZE 256
#define PAYLOAD_BUFFER_SIZE (PAYLOAD_RING_SIZE + PAYLOAD_MIRROR_SIZE)

// Control byte: top two bits the kind, low six bits its field F.
#define PAYLOAD_TOKEN_COPY 0         // F:offset high, offset low, length byte
#define PAYLOAD_TOKEN_SHORT_FILL 1   // F:length, fill byte
#define PAYLOAD_TOKEN_LONG_FILL 2    // F:length high, length low, fill byte
#define PAYLOAD_TOKEN_LITERALS 3     // F:length, the literal bytes
#define PAYLOAD_FIELD_MAX 63
#define PAYLOAD_COPY_MAX 255
#define PAYLOAD_LONG_FILL_MAX 16383

#endif
