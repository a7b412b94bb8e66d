#include "game_files.h"
#include "files.h"
#include "game_folder_check.h"
#include "notepad.h"
#include "update.h"

#include <strings.h>

enum { HELD_FILES_ROOM = 64 };   // a table queues a dozen files

static HeldFile* sHeldFiles[HELD_FILES_ROOM];

HeldFile* KeepHeldFile(HeldFile* held)
{
    if (held == NULL)
        return NULL;
    for (int i = 0; i < HELD_FILES_ROOM; i++) {
        if (sHeldFiles[i] == NULL) {
            sHeldFiles[i] = held;
            return held;
        }
    }
    HeldFileRelease(held);
    return NULL;
}

void ReleaseHeldFiles(void)
{
    for (int i = 0; i < HELD_FILES_ROOM; i++) {
        if (sHeldFiles[i] != NULL)
            HeldFileRelease(sHeldFiles[i]);
        sHeldFiles[i] = NULL;
    }
}

void DeleteGameFile(const char* fileName)
{
    char path[PATH_SIZE];
    if (!MakeGamePath(path, fileName))
        return;
    RequireGameFolder();
    for (int i = 0; i < HELD_FILES_ROOM; i++) {
        if (sHeldFiles[i] != NULL && strcasecmp(HeldFilePath(sHeldFiles[i]), path) == 0) {
            HeldFileDelete(sHeldFiles[i]);
            sHeldFiles[i] = NULL;
            return;
        }
    }
    RemoveFile(path);
}

void ViewWithNotepad(const char* fileName)
{
    char path[PATH_SIZE];
    if (!MakeGamePath(path, fileName) || !RunNotepadAndWait(path))
        ShowBox(BOX_ERROR, "Can't find NODEPAD.EXE to view %s!", fileName);
}
