#include "version_values.h"
#include "publisher_values.h"
#include "registry.h"

#include <string.h>

enum { VERSION_ROWS_MAX = 8, VERSION_VALUE_ROOM = 64 };

// Whether the row's value is stored as the row writes it: REG_BINARY, its text and terminating zero.
static int ValueIsThere(const ProcessAction* row)
{
    char stored[VERSION_VALUE_ROOM];
    return ReadRegistryValue(RowRegistryRoot(row), row->target, row->valueName, stored, sizeof stored, REGISTRY_BINARY)
               == REGISTRY_FOUND
           && strcmp(stored, row->data) == 0;
}

int RestoreVersionValues(ProcessActionTable table)
{
    const ProcessAction* rows[VERSION_ROWS_MAX];
    int count = 0;
    int missing = 0;
    for (const ProcessAction* row = table; row->flags != PA_END && count < VERSION_ROWS_MAX; row++) {
        if (!IsRegistryRow(row))
            continue;
        rows[count++] = row;
        missing |= !ValueIsThere(row);
    }
    if (count == 0 || !missing) {
        MarkUpdateDone(table);
        return 0;
    }
    // A key that is not there takes nothing, as it took nothing from the rows: then nothing was lost.
    WriteRegistryRows(rows, count);
    MarkUpdateDone(table);
    return ValueIsThere(rows[0]);
}
