#include "game_files.h"
#include "files.h"
#include "notepad.h"
#include "update.h"

void DeleteGameFile(const char* fileName)
{
    char path[PATH_SIZE];
    if (MakeGamePath(path, fileName))
        RemoveFile(path);
}

void ViewWithNotepad(const char* fileName)
{
    char path[PATH_SIZE];
    if (!MakeGamePath(path, fileName) || !RunNotepadAndWait(path))
        ShowBox(MB_ICONERROR, "Can't find NODEPAD.EXE to view %s!", fileName);
}
