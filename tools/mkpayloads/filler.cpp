// The padding that brings a stand-in program up to its release's size: 4 KiB blocks of strings, of
// small-number tables and of packed-looking data, mixed so the whole packs to about three quarters.
#include "content.h"
#include "text.h"

enum { FILLER_BLOCK = 4096 };

void PutProgramFiller(Bytes* bytes, Random* random)
{
    const WordList* words = FindWordList("English");
    while (BytesLeft(bytes) > 0) {
        // Each block is made by narrowing the limit to its end, so that its maker fills it exactly.
        uint32_t limit = bytes->limit;
        bytes->limit =
            bytes->size + (BytesLeft(bytes) < (uint32_t)FILLER_BLOCK ? BytesLeft(bytes) : (uint32_t)FILLER_BLOCK);
        unsigned kind = RandomBelow(random, 20);
        if (kind < 5) {
            PutTextLines(bytes, random, words, "IDS");
        } else if (kind < 9) {
            while (BytesLeft(bytes) > 0) {
                PutU16(bytes, RandomBelow(random, 64));
                PutU16(bytes, RandomBelow(random, 4) * 0x100);
            }
        } else {
            while (BytesLeft(bytes) > 0)
                PutByte(bytes, RandomNext(random) >> 24);
        }
        bytes->limit = limit;
    }
}
