// Makers of the plain payload contents. Each fills what is left of bytes exactly; the layouts are the
// test bench's own and only have to look and compress like game data.
#ifndef TIDEWAR_MKPAYLOADS_CONTENT_H
#define TIDEWAR_MKPAYLOADS_CONTENT_H

#include "bytes.h"

// "lz77", the unpacked size, then packed-looking picture data.
void PutBanner(Bytes* bytes, Random* random);
// "TWMG" header, a terrain grid with a drifting coastline, a list of border cells.
void PutGridMap(Bytes* bytes, Random* random);
// "TWNM" header, then 12-byte sea nodes with their links.
void PutNodeMap(Bytes* bytes, Random* random);
// Blocks of strings, record tables and packed-looking data, as a program's sections would hold.
void PutProgramFiller(Bytes* bytes, Random* random);
// A font: "TWFN" header, glyph widths, 8-bit coverage bitmaps of height pixels.
void PutFont(Bytes* bytes, Random* random, unsigned height);
// The update's read-me, 69 lines ended by CR LF.
void PutReadMe(Bytes* bytes);

#endif
