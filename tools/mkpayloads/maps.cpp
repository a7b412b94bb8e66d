// The two map layouts of the stand-in map files.
#include "content.h"

enum { GRID_WIDTH = 48, GRID_HEADER = 16, NODE_HEADER = 16, NODE_SIZE = 12 };

enum { CELL_DEEP = 0, CELL_SHALLOW = 1, CELL_BEACH = 2, CELL_LAND = 3, CELL_HILLS = 4, CELL_BORDER = 6 };

void PutGridMap(Bytes* bytes, Random* random)
{
    uint32_t cells = BytesLeft(bytes) > GRID_HEADER ? BytesLeft(bytes) - GRID_HEADER : 0;
    unsigned height = cells / GRID_WIDTH;
    PutText(bytes, "TWMG");
    PutU16(bytes, GRID_WIDTH);
    PutU16(bytes, height);
    PutU16(bytes, 1);   // one terrain layer
    PutU16(bytes, 0);
    PutU32(bytes, GRID_WIDTH * height);

    // Land to the left of a coastline that drifts by at most one cell a row; a border runs down the
    // middle of the land.
    int coast = GRID_WIDTH / 2;
    for (unsigned y = 0; y < height; y++) {
        coast += (int)RandomBelow(random, 3) - 1;
        if (coast < 4)
            coast = 4;
        if (coast > GRID_WIDTH - 4)
            coast = GRID_WIDTH - 4;
        for (int x = 0; x < GRID_WIDTH; x++) {
            unsigned cell;
            if (x == coast / 2)
                cell = CELL_BORDER;
            else if (x < coast - 1)
                cell = RandomBelow(random, 9) == 0 ? CELL_HILLS : CELL_LAND;
            else if (x <= coast)
                cell = CELL_BEACH;
            else
                cell = x < coast + 3 ? CELL_SHALLOW : CELL_DEEP;
            PutByte(bytes, cell);
        }
    }
    // The border cells as (x, y) pairs, cut where the file ends.
    for (unsigned y = 0; BytesLeft(bytes) > 0; y++) {
        PutByte(bytes, GRID_WIDTH / 4 + RandomBelow(random, 3));
        PutByte(bytes, y & 0xFF);
    }
}

void PutNodeMap(Bytes* bytes, Random* random)
{
    uint32_t room = BytesLeft(bytes) > NODE_HEADER ? BytesLeft(bytes) - NODE_HEADER : 0;
    uint32_t nodes = room / NODE_SIZE;
    PutText(bytes, "TWNM");
    PutU32(bytes, nodes);
    PutU32(bytes, NODE_SIZE);
    PutU32(bytes, 0);

    // Nodes on a loose lattice of sea lanes: x, y, kind, region, two links to nearby nodes.
    for (uint32_t i = 0; i < nodes; i++) {
        unsigned column = i % 128, row = i / 128;
        PutU16(bytes, column * 32 + RandomBelow(random, 8));
        PutU16(bytes, row * 32 + RandomBelow(random, 8));
        PutByte(bytes, RandomBelow(random, 6) == 0 ? 2 : 1);   // 2: a port, 1: open sea
        PutByte(bytes, 0);
        PutU16(bytes, row / 8 * 16 + column / 8);
        PutU16(bytes, i + 1 < nodes ? i + 1 : i);
        PutU16(bytes, i + 128 < nodes ? i + 128 : i);
    }
    while (BytesLeft(bytes) > 0)
        PutByte(bytes, 0);
}
