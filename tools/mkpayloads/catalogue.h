// The generator's table of the payloads that the utility carries: ids, the names of the files they
// become, the size that each stand-in must have in its plain form, and its kind; from the payload table
// (payloads/catalogue.txt) through the generated payload_list.h.
#ifndef TIDEWAR_MKPAYLOADS_CATALOGUE_H
#define TIDEWAR_MKPAYLOADS_CATALOGUE_H

#include "path_buffer.h"

#include <stdint.h>

enum PayloadKind {
    KIND_PROGRAM,    // Win32 executable or DLL, begins with "MZ"
    KIND_ARCHIVE,    // ZGF archive made by zgf create
    KIND_BANNER,     // the game's "lz77" format
    KIND_GRID_MAP,   // map of the grid layout
    KIND_NODE_MAP,   // map of the node layout
    KIND_README      // the update's read-me text
};

struct StandinPayload {
    unsigned id;
    const char* target;   // the file name it is written as; the payload file is "<id>-<target>"
    uint32_t plainSize;   // decoded size when packed, else the stored size
    int packed;           // 1 when the build packs it
    PayloadKind kind;
};

extern const StandinPayload kPayloads[];
extern const unsigned kPayloadCount;

// The row of an id, or null.
const StandinPayload* FindPayload(unsigned id);

// "<id>-<target>" into name.
void PayloadFileName(const StandinPayload* info, char name[PATH_SIZE]);

#endif
