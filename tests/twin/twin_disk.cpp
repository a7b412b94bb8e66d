// The twin's journal of what reaches the disk (twin.h), which its stand-ins note as they go.
#include "twin_inside.h"

#include <sys/stat.h>
#include <unistd.h>

static std::vector<TwinDiskEvent>* sJournal;

void TwinRecordDisk(std::vector<TwinDiskEvent>* journal)
{
    sJournal = journal;
}

static void Note(TwinDiskKind kind, uint64_t file, const char* path, std::string bytes, uint32_t type = 0)
{
    TwinDiskEvent event;
    event.kind = kind;
    event.type = type;
    event.call = TwinCallCount();
    event.file = file;
    event.path = path != nullptr ? path : "";
    event.bytes = bytes;
    sJournal->push_back(event);
}

void TwinDiskNoteFile(TwinDiskKind kind, int descriptor, const char* path)
{
    struct stat info;
    if (sJournal == nullptr || fstat(descriptor, &info) != 0)
        return;
    std::string bytes;
    if (kind == TWIN_DISK_FLUSH) {
        bytes.resize((size_t)info.st_size);
        if (pread(descriptor, &bytes[0], bytes.size(), 0) != (ssize_t)bytes.size())
            bytes = "<unreadable>";
    }
    Note(kind, (uint64_t)info.st_ino, path, bytes);
}

void TwinDiskNoteName(TwinDiskKind kind, const char* path)
{
    if (sJournal != nullptr)
        Note(kind, 0, path, "");
}

void TwinDiskNoteRegistry(uint64_t root, const char* subKey, const char* valueName, uint32_t type, const void* data,
                          uint32_t size)
{
    if (sJournal != nullptr)
        Note(TWIN_DISK_REGISTRY, root, (std::string(subKey) + "\n" + valueName).c_str(),
             std::string((const char*)data, size), type);
}
