// The generator's table, row for row the payload table's.
#include "catalogue.h"
#include "payload_list.h"

#include <stdio.h>

// The list names packed before plainSize, the struct has them the other way round; the macro swaps
// them.
#define STANDIN_ROW(id, target, packed, plainSize, kind) {id, target, plainSize, packed, kind},
const StandinPayload kPayloads[] = {PAYLOAD_ROWS(STANDIN_ROW)};

const unsigned kPayloadCount = sizeof kPayloads / sizeof kPayloads[0];

const StandinPayload* FindPayload(unsigned id)
{
    for (unsigned i = 0; i < kPayloadCount; i++)
        if (kPayloads[i].id == id)
            return &kPayloads[i];
    return 0;
}

void PayloadFileName(const StandinPayload* info, char name[PATH_SIZE])
{
    // Id 12 with target "Fonts.zgf" gives "12-Fonts.zgf"; a longer name is cut to PATH_SIZE.
    snprintf(name, PATH_SIZE, "%u-%s", info->id, info->target);
}
