#include "publisher_values.h"
#include "registry.h"

#include <stdint.h>
#include <string.h>

enum { PUBLISHER_VALUES_MAX = 8 };

// The update's own release, the one its zip is named after; a registry rule compares it as a version.
const char kDetectionValueName[] = "UpdateLevel";
static const char kDetectionLevel[] = "1.3.3";

int IsRegistryRow(const ProcessAction* row)
{
    return (row->flags & PA_FILE_MASK) == 0 && (row->flags & PA_ARCHIVE_MASK) == 0 && (row->flags & PA_REGISTRY);
}

RegistryRoot RowRegistryRoot(const ProcessAction* registryRow)
{
    return (RegistryRoot)(uintptr_t)registryRow->resourceOrRoot;
}

// A version value is stored as REG_BINARY with its terminating zero, as the game reads it.
static RegistryValue VersionValue(const ProcessAction* row)
{
    RegistryValue value = {row->valueName, REGISTRY_BINARY, row->data, (uint32_t)strlen(row->data) + 1};
    return value;
}

static RegistryValue DetectionValue(void)
{
    RegistryValue value = {kDetectionValueName, REGISTRY_STRING, kDetectionLevel, (uint32_t)sizeof kDetectionLevel};
    return value;
}

void WriteRegistryRows(const ProcessAction* const* rows, int count)
{
    // The tables hold a row or two of values; more go in steps of their own.
    while (count > 0) {
        int step = count < PUBLISHER_VALUES_MAX ? count : PUBLISHER_VALUES_MAX;
        RegistryValue values[PUBLISHER_VALUES_MAX];
        for (int i = 0; i < step; i++)
            values[i] = VersionValue(rows[i]);
        WriteRegistryValues(RowRegistryRoot(rows[0]), rows[0]->target, values, step);
        rows += step;
        count -= step;
    }
}

void WriteDetectionValue(const ProcessAction* registryRow)
{
    RegistryValue value = DetectionValue();
    WriteRegistryValues(RowRegistryRoot(registryRow), registryRow->target, &value, 1);
}

void MarkUpdateDone(ProcessActionTable table)
{
    for (const ProcessAction* row = table; row->flags != PA_END; row++) {
        if (IsRegistryRow(row)) {
            WriteDetectionValue(row);
            return;
        }
    }
}
