#include "game_files.h"
#include "notepad.h"
#include "update.h"

void ViewWithNotepad(const char* fileName)
{
    char path[PATH_SIZE];
    if (!MakeGamePath(path, fileName) || !RunNotepadAndWait(path))
        ShowBox(BOX_ERROR, "Can't find NODEPAD.EXE to view %s!", fileName);
}
