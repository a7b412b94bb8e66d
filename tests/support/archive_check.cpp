/*
 * Checks an archive held in memory and extracts its entries. The checks go from the header to the
 * directory to the rules, each relying on the one before, and the first failure is returned as
 * text.
 */
#include "archive_check.h"
#include "zgf_format.h"

#include <string.h>

std::string ArchiveProblem(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < ZGF_HEADER_SIZE)
        return "missing or shorter than a header";
    ArchiveHeader header;
    memcpy(&header, bytes.data(), sizeof header);
    if (CheckArchiveHeader(&header, bytes.size()) != ZGF_CHECK_OK)
        return "bad header";
    std::vector<uint8_t> block(bytes.begin(), bytes.begin() + header.directorySize);
    if (CheckDirectory(block.data(), bytes.size()) != ZGF_CHECK_OK)
        return "bad directory";
    char problem[512];
    if (!CheckArchiveRules(block.data(), bytes.size(), problem, sizeof problem))
        return problem;
    return "";
}

ArchiveContent ArchiveContentOf(const std::vector<uint8_t>& bytes)
{
    ArchiveContent content;
    // Offset 12 of the header holds the entry count.
    for (uint32_t i = 0; i < Get32(bytes, 12); i++) {
        TestEntry entry = ReadEntry(bytes, i);
        content[entry.name] = entry.data;
    }
    return content;
}
