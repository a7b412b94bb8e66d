// Checks that make a directory loaded from an untrusted file safe to walk: every size read from the
// file is compared with the room that holds it before anything is allocated or addressed from it.
#include "zgf_format.h"

#include <string.h>

const char kZgfMagic[4] = {'Z', 'G', 'F', 's'};

int CheckArchiveHeader(const ArchiveHeader* header, uint64_t fileSize)
{
    if (memcmp(header->magic, kZgfMagic, sizeof kZgfMagic) != 0 || header->version != ZGF_VERSION)
        return ZGF_CHECK_INVALID;
    if (header->directorySize < ZGF_HEADER_SIZE || header->entries != ZGF_HEADER_SIZE)
        return ZGF_CHECK_INVALID;
    if (header->directorySize > fileSize)
        return ZGF_CHECK_SHORT;
    return ZGF_CHECK_OK;
}

int CheckDirectory(const unsigned char* block, uint64_t fileSize)
{
    const ArchiveHeader* header = DirectoryHeader(block);
    uint64_t directorySize = header->directorySize;
    // 64-bit: entryCount * 16 cannot wrap there.
    uint64_t nameAreaStart = (uint64_t)ZGF_HEADER_SIZE + (uint64_t)header->entryCount * ZGF_ENTRY_SIZE;
    if (nameAreaStart > directorySize)
        return ZGF_CHECK_INVALID;   // entry table runs out of the block

    const ArchiveEntry* entries = DirectoryEntries(block);
    for (uint32_t i = 0; i < header->entryCount; i++) {
        const ArchiveEntry* entry = &entries[i];
        if (entry->name < nameAreaStart || entry->name >= directorySize)
            return ZGF_CHECK_INVALID;   // name outside the name area
        size_t room = (size_t)(directorySize - entry->name);
        if (room > PATH_SIZE)
            room = PATH_SIZE;
        if (memchr(block + entry->name, '\0', room) == nullptr)
            return ZGF_CHECK_INVALID;   // unterminated inside the block, or longer than ZGF_NAME_MAX
        if (entry->size > fileSize || entry->offset > fileSize - entry->size)
            return ZGF_CHECK_INVALID;   // data beyond the end of the file
    }
    return ZGF_CHECK_OK;
}
