// Stand-in fonts: 8-bit coverage bitmaps of the printable ASCII glyphs, drawn as a few strokes each, so
// that they compress like real glyph data (mostly empty, with soft edges).
#include "content.h"

enum { FIRST_GLYPH = 32, GLYPH_COUNT = 224, FONT_HEADER = 16 };

void PutFont(Bytes* bytes, Random* random, unsigned height)
{
    PutText(bytes, "TWFN");
    PutU16(bytes, height);
    PutU16(bytes, GLYPH_COUNT);
    PutU16(bytes, FIRST_GLYPH);
    PutU16(bytes, height * 4 / 5);   // baseline
    PutU32(bytes, 0);

    unsigned char widths[GLYPH_COUNT];
    for (unsigned i = 0; i < GLYPH_COUNT; i++) {
        widths[i] = (unsigned char)(height / 3 + RandomBelow(random, height / 2 + 1));
        PutByte(bytes, widths[i]);
    }
    // Glyph after glyph until the file is full: a stem, a bar and a diagonal each, with soft edges of
    // varying coverage as a rasteriser leaves them.
    for (unsigned glyph = 0; BytesLeft(bytes) > 0; glyph = (glyph + 1) % GLYPH_COUNT) {
        unsigned width = widths[glyph];
        unsigned stem = RandomBelow(random, width);
        unsigned bar = RandomBelow(random, height);
        unsigned slant = RandomBelow(random, 2);
        for (unsigned y = 0; y < height; y++) {
            unsigned diagonal = slant ? y * width / height : width - 1 - y * width / height;
            for (unsigned x = 0; x < width; x++) {
                unsigned value = 0;
                if (x == stem || y == bar || x == diagonal)
                    value = 0xFF;
                else if (x + 1 == stem || x == stem + 1 || y + 1 == bar || y == bar + 1 || x + 1 == diagonal
                         || x == diagonal + 1)
                    value = 0x40 * (1 + RandomBelow(random, 3));
                PutByte(bytes, value);
            }
        }
    }
}
