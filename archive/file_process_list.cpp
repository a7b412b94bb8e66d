// Files that queue rows have written, waiting for the next rebuild row to merge them.
#include "archive.h"
#include "game_path.h"
#include "pending_walk.h"

#include <stdlib.h>
#include <string.h>

FileProcessList* gFileProcessList;

const char* FileProcessListPush(const char* fileName)
{
    FileProcessList* node = (FileProcessList*)calloc(1, sizeof(FileProcessList));
    if (node == nullptr)
        FatalExit(FATAL_LIST_ALLOC, "Can't calloc FileProcessList header!\n");
    node->next = gFileProcessList;
    gFileProcessList = node;

    char fullPath[PATH_SIZE];
    MakeGamePath(fullPath, fileName);   // a name too long for the game directory stays empty and matches nothing
    size_t length = strlen(fullPath);
    node->path = (char*)calloc(length + 1, 1);
    if (node->path == nullptr)
        FatalExit(FATAL_LIST_ALLOC, "Can't calloc FileProcessList header!\n");
    memcpy(node->path, fullPath, length + 1);
    return node->path;
}

const char* FileProcessListPushHeld(const char* fileName, const HeldFile* held)
{
    const char* path = FileProcessListPush(fileName);
    gFileProcessList->held = held;
    return path;
}

void FileProcessListWalk(PendingFileVisit visit, void* context)
{
    for (FileProcessList* node = gFileProcessList; node != nullptr; node = node->next) {
        void* search;
        FileSearchRecord found;
        for (int more = FileSearchFirst(node->path, &search, &found); more; more = FileSearchNext(search, &found)) {
            if (!(found.attributes & SEARCH_ATTRIBUTE_DIRECTORY))
                visit(context, node, &found);
        }
        FileSearchClose(search);
    }
}

struct PendingTally {
    int count;
    uint32_t nameBytes;
};

static void TallyPendingFile(void* context, const FileProcessList*, const FileSearchRecord* found)
{
    PendingTally* tally = (PendingTally*)context;
    tally->count++;
    tally->nameBytes += (uint32_t)strlen(found->name) + 1;
}

int FileProcessListCount(uint32_t* nameBytes)
{
    PendingTally tally = {0, 0};
    FileProcessListWalk(TallyPendingFile, &tally);
    if (nameBytes != nullptr)
        *nameBytes = tally.nameBytes;
    return tally.count;
}

void FileProcessListFree(void)
{
    FileProcessList* node = gFileProcessList;
    while (node != nullptr) {
        FileProcessList* next = node->next;
        free(node->path);
        free(node);
        node = next;
    }
    gFileProcessList = nullptr;
}
