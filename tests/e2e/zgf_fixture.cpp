/*
 * Builds a small ZGF archive in memory and writes it in one piece, or reads one back into a map of
 * names to data. The layout is header, entry table, names, then data, with the entries pointing to
 * the rest by offsets from the start of the file. Reading goes through the header, directory and
 * rule checks in that order before an entry is touched.
 */
#include "zgf_fixture.h"
#include "zgf_format.h"
#include "fixtures.h"

#include <algorithm>
#include <stdlib.h>
#include <string.h>
#include <vector>

// Stores the lowest byte first: 0x0102 becomes 02 01 00 00.
static void PutU32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out[at + i] = (char)(value >> (8 * i));
}

bool WriteTestArchive(const std::string& path, const ArchiveContent& content)
{
    std::vector<std::string> names;
    for (const auto& item : content)
        names.push_back(item.first);
    // The map's own order is plain byte order; the archive needs that of CompareNames.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareNames(a.c_str(), b.c_str()) < 0; });
    size_t nameBytes = 0, dataBytes = 0;
    for (const std::string& name : names) {
        // One more for the zero that ends each name in the file.
        nameBytes += name.size() + 1;
        dataBytes += content.at(name).size();
    }
    size_t directorySize = ZGF_HEADER_SIZE + ZGF_ENTRY_SIZE * names.size() + nameBytes;
    std::string file(directorySize + dataBytes, '\0');
    memcpy(&file[0], "ZGFs", 4);
    PutU32(file, 4, ZGF_VERSION);
    PutU32(file, 8, (uint32_t)file.size());
    PutU32(file, 12, (uint32_t)names.size());
    PutU32(file, 16, (uint32_t)directorySize);
    PutU32(file, 20, ZGF_HEADER_SIZE);
    size_t nameAt = ZGF_HEADER_SIZE + ZGF_ENTRY_SIZE * names.size();
    size_t dataAt = directorySize;
    // Runs backwards so that the last entry gets the first name and data slot. Testing before the
    // decrement ends the loop at 0 without wrapping the unsigned index, and an empty archive skips
    // it.
    for (size_t i = names.size(); i-- > 0;) {
        const std::string& data = content.at(names[i]);
        size_t entry = ZGF_HEADER_SIZE + ZGF_ENTRY_SIZE * i;
        PutU32(file, entry, (uint32_t)nameAt);
        PutU32(file, entry + 4, (uint32_t)data.size());
        PutU32(file, entry + 8, 1000000000u);
        PutU32(file, entry + 12, (uint32_t)dataAt);
        memcpy(&file[nameAt], names[i].c_str(), names[i].size() + 1);
        nameAt += names[i].size() + 1;
        memcpy(&file[dataAt], data.data(), data.size());
        dataAt += data.size();
    }
    return WriteFileBytes(path.c_str(), file.data(), (DWORD)file.size());
}

bool ReadTestArchive(const std::string& path, ArchiveContent* content, std::string* problem)
{
    // Cleared first, so a failed read leaves the map empty.
    content->clear();
    unsigned char* bytes = NULL;
    long size = ReadWholeFile(path.c_str(), &bytes);
    bool ok = false;
    char why[256] = "";
    if (size < ZGF_HEADER_SIZE) {
        strcpy(why, "missing or too short");
    } else if (CheckArchiveHeader((const ArchiveHeader*)bytes, size) != ZGF_CHECK_OK ||
               CheckDirectory(bytes, size) != ZGF_CHECK_OK) {
        strcpy(why, "not a valid archive");
    } else if (CheckArchiveRules(bytes, size, why, sizeof why)) {
        const ArchiveHeader* header = DirectoryHeader(bytes);
        const ArchiveEntry* entries = DirectoryEntries(bytes);
        for (uint32_t i = 0; i < header->entryCount; i++)
            (*content)[EntryName(bytes, &entries[i])] =
                std::string((const char*)bytes + entries[i].offset, entries[i].size);
        ok = true;
    }
    // Reached on failure too; bytes starts as NULL, which free accepts.
    free(bytes);
    if (problem)
        *problem = why;
    return ok;
}
