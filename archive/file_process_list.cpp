// Files that queue rows have written, waiting for the next rebuild row to merge them.
#include "archive.h"
#include "file_search.h"
#include "update.h"

#include <stdlib.h>
#include <string.h>

FileProcessList* gFileProcessList;

const char* FileProcessListPush(const char* fileName)
{
    FileProcessList* node = (FileProcessList*)calloc(1, sizeof(FileProcessList));
    if (node == nullptr)
        FatalExit(6, "Can't calloc FileProcessList header!\n");
    node->next = gFileProcessList;
    gFileProcessList = node;

    char fullPath[GAME_PATH_SIZE];
    MakeGamePath(fullPath, fileName);   // a name too long for the game directory stays empty and matches nothing
    size_t length = strlen(fullPath);
    node->path = (char*)calloc(length + 1, 1);
    if (node->path == nullptr)
        FatalExit(6, "Can't calloc FileProcessList header!\n");
    memcpy(node->path, fullPath, length + 1);
    return node->path;
}

int FileProcessListCount(uint32_t* nameBytes)
{
    int count = 0;
    uint32_t bytes = 0;
    for (FileProcessList* node = gFileProcessList; node != nullptr; node = node->next) {
        void* search;
        FileSearchRecord found;
        int more = FileSearchFirst(node->path, &search, &found);
        for (; more; more = FileSearchNext(search, &found)) {
            if (found.attributes & SEARCH_ATTRIBUTE_DIRECTORY)
                continue;
            count++;
            bytes += (uint32_t)strlen(found.name) + 1;
        }
        FileSearchClose(search);
    }
    if (nameBytes != nullptr)
        *nameBytes = bytes;
    return count;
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
