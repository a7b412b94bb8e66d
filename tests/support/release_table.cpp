#include "release_table.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static std::vector<KnownReleaseRow> ReadTable(const char* path)
{
    std::vector<KnownReleaseRow> rows;
    FILE* file = fopen(path, "r");
    if (file == nullptr) {
        fprintf(stderr, "cannot read the release table %s\n", path);
        abort();
    }
    char line[512];
    while (fgets(line, sizeof line, file) != nullptr) {
        if (line[0] == '#' || line[strspn(line, " \t\r\n")] == '\0')
            continue;
        char release[32], edition[32], gates[32], makes[32];
        unsigned long size;
        if (sscanf(line, "%31s %lu %31s %31s %31s", release, &size, edition, gates, makes) != 5) {
            fprintf(stderr, "%s: not a row: %s", path, line);
            abort();
        }
        rows.push_back({release, (uint32_t)size, edition, gates, strcmp(makes, "-") == 0 ? 0 : atoi(makes)});
    }
    fclose(file);
    return rows;
}

const std::vector<KnownReleaseRow>& KnownReleaseRows()
{
    static const std::vector<KnownReleaseRow> rows = ReadTable(TIDEWAR_RELEASE_TABLE);
    return rows;
}

const KnownReleaseRow* FindKnownRelease(const std::string& release)
{
    for (const KnownReleaseRow& row : KnownReleaseRows()) {
        if (row.release == release)
            return &row;
    }
    return nullptr;
}

uint32_t ReleaseSize(const std::string& release)
{
    const KnownReleaseRow* row = FindKnownRelease(release);
    if (row == nullptr) {
        fprintf(stderr, "no release %s in the release table\n", release.c_str());
        abort();
    }
    return row->size;
}

const KnownReleaseRow* FindKnownReleaseBySize(uint32_t size)
{
    for (const KnownReleaseRow& row : KnownReleaseRows()) {
        if (row.size == size)
            return &row;
    }
    return nullptr;
}
