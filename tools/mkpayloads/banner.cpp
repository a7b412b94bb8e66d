// Stand-ins of the game's "lz77" pictures: the four letters, the unpacked size, and data shaped like a
// packed bitmap (flag bytes, literals and short matches), which barely compresses further.
#include "content.h"

void PutBanner(Bytes* bytes, Random* random)
{
    PutText(bytes, "lz77");
    PutU32(bytes, BytesLeft(bytes) * 3);   // what a picture of this packed size unpacks to, roughly
    while (BytesLeft(bytes) > 0) {
        unsigned flags = RandomNext(random) & 0xFF;
        PutByte(bytes, flags);
        for (unsigned bit = 0; bit < 8; bit++) {
            if (flags & (1u << bit)) {
                uint32_t match = RandomNext(random);
                PutByte(bytes, match & 0xFF);
                PutByte(bytes, ((match >> 8) & 0x0F) | 0x30);
            } else {
                PutByte(bytes, RandomNext(random) >> 24);
            }
        }
    }
}
