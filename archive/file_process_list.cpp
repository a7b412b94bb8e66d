// Files that queue rows have prepared, waiting for the next rebuild row to merge them.
#include "archive.h"
#include "path_split.h"
#include "pending_walk.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Keeps a singly linked list, null when empty, that owns its nodes and path strings but only
// borrows each TransientFile. Pushes add at the head, a rebuild collects the matches through the
// walk's callback, and the list is freed once they are merged.
FileProcessList* gFileProcessList;

// Duplicates are not looked for: a path pushed twice gives two nodes and is visited twice. The
// returned copy lives until FileProcessListFree.
static const char* PushNode(const char* fullPath, const TransientFile* file)
{
    FileProcessList* node = (FileProcessList*)calloc(1, sizeof(FileProcessList));
    if (node == nullptr)
        FatalExit(FATAL_LIST_ALLOC, "Can't calloc FileProcessList header!\n");
    node->next = gFileProcessList;
    gFileProcessList = node;
    size_t length = strlen(fullPath);
    node->path = (char*)calloc(length + 1, 1);
    if (node->path == nullptr)
        FatalExit(FATAL_LIST_ALLOC, "Can't calloc FileProcessList header!\n");
    memcpy(node->path, fullPath, length + 1);
    node->file = file;
    return node->path;
}

const char* FileProcessListPushPrepared(const char* path, const TransientFile* file)
{
    return PushNode(path, file);
}

// Compares handles, not paths; a null file would match the nodes that hold only a pattern.
int FileProcessListRefersTo(const TransientFile* file)
{
    for (const FileProcessList* node = gFileProcessList; node != nullptr; node = node->next) {
        if (node->file == file)
            return 1;
    }
    return 0;
}

void FileProcessListWalk(PendingFileVisit visit, void* context)
{
    for (FileProcessList* node = gFileProcessList; node != nullptr; node = node->next) {
        if (node->file != nullptr) {
            // A prepared file is not at its name: it is its own one match.
            FileSearchRecord found;
            memset(&found, 0, sizeof found);
            snprintf(found.name, sizeof found.name, "%s", PathBaseName(node->path));
            // Size and time come from the prepared file itself, since the rebuild sizes the entry
            // and its copy by this record.
            if (!TransientFileFacts(node->file, &found.size, &found.time))
                FatalExit(FATAL_READ, "Read Error with %s!\n", node->path);
            visit(context, node, &found);
            continue;
        }
        void* search;
        FileSearchRecord found;
        for (int more = FileSearchFirst(node->path, &search, &found); more; more = FileSearchNext(search, &found)) {
            if (!(found.attributes & SEARCH_ATTRIBUTE_DIRECTORY))
                visit(context, node, &found);
        }
        FileSearchClose(search);
    }
}

// The rebuild's collected matches point at these nodes, so this may run only after the last of
// them is merged.
void FileProcessListFree(void)
{
    FileProcessList* node = gFileProcessList;
    while (node != nullptr) {
        // Read before the node is freed, as the link goes with it.
        FileProcessList* next = node->next;
        free(node->path);
        free(node);
        node = next;
    }
    gFileProcessList = nullptr;
}
