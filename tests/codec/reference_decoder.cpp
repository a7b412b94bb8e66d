/*
 * Expands tokens into a ring of 16384 bytes followed by a 256-byte mirror of its start, so that
 * short tokens can run past the ring's end without wrapping. After each token the ring and mirror
 * are brought back in step, and the part still wanted goes to the output. The state is static and
 * cleared on entry, so calls must not overlap.
 */
#include "reference_decoder.h"

#include <string.h>

namespace {

const uint32_t ringSize = 16384;
const uint32_t bufferSize = 16640;

struct Reference {
    unsigned char buffer[bufferSize];
    uint32_t position;
};

}   // namespace

int ReferenceDecode(const unsigned char* payload, uint32_t length, std::string* out, size_t outputCap)
{
    static Reference r;
    memset(&r, 0, sizeof r);
    out->clear();
    if (length < 32)
        return 0;
    uint32_t remaining = payload[12] | payload[13] << 8 | payload[14] << 16 | (uint32_t)payload[15] << 24;
    uint32_t at = 32;
    while (remaining > 0) {
        if (at >= length)
            return 0;
        uint32_t c = payload[at++];
        uint32_t f = c & 0x3F;
        uint32_t p = r.position;
        uint32_t n;
        switch (c >> 6) {
        case 3:
            n = f;
            // The subtraction can't wrap, because at never passes length.
            if (length - at < n)
                return 0;
            for (uint32_t i = 0; i < n; i++)
                r.buffer[p + i] = payload[at + i];
            at += n;
            break;
        case 1:
            if (length - at < 1)
                return 0;
            n = f;
            for (uint32_t i = 0; i < n; i++)
                r.buffer[p + i] = payload[at];
            at += 1;
            break;
        case 2:
            if (length - at < 2)
                return 0;
            n = f * 256 + payload[at];
            // A fill can reach 63 * 256 + 255 = 16383 bytes, far past the mirror. From position
            // 16000, 1000 bytes would end at 17000, so they wrap and leave the position at 616.
            if (p + n > bufferSize) {
                // Around the ring, a byte at a time.
                unsigned char fill = payload[at + 1];
                at += 2;
                uint32_t t = n < remaining ? n : remaining;
                for (uint32_t i = 0; i < n; i++)
                    r.buffer[(p + i) % ringSize] = fill;
                memcpy(r.buffer + ringSize, r.buffer, bufferSize - ringSize);
                if (out->size() + t <= outputCap)
                    out->append(t, (char)fill);
                remaining -= t;
                r.position = (p + n) % ringSize;
                continue;
            }
            for (uint32_t i = 0; i < n; i++)
                r.buffer[p + i] = payload[at + 1];
            at += 2;
            break;
        default: {
            if (length - at < 2)
                return 0;
            uint32_t offset = f * 256 + payload[at];
            n = payload[at + 1];
            at += 2;
            // Ascending order matters when source and target overlap: at position 100, offset 99
            // repeats byte 99 throughout.
            for (uint32_t i = 0; i < n; i++)
                r.buffer[p + i] = r.buffer[offset + i];
            break;
        }
        }
        if (n == 0)
            continue;
        if (p < 256)
            for (uint32_t j = p; j < (p + n < 256 ? p + n : 256); j++)
                r.buffer[ringSize + j] = r.buffer[j];
        // Bytes written past the end also belong at the start: position 16380 and 10 bytes put 6
        // of them at 0 to 5.
        if (p + n > ringSize)
            for (uint32_t j = 0; j < p + n - ringSize; j++)
                r.buffer[j] = r.buffer[ringSize + j];
        uint32_t t = n < remaining ? n : remaining;
        // A piece that would pass the cap is dropped, but decoding goes on, so the result still
        // covers the whole stream.
        if (out->size() + t <= outputCap)
            out->append((const char*)r.buffer + p, t);
        remaining -= t;
        r.position = (p + t) % ringSize;
    }
    return 1;
}
