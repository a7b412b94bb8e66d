// Stand-in of notepad.h for host tests: Notepad's start is recorded as "notepad <path>" and it ends
// at once; TwinNotepadIsThere(0) makes it one that cannot be found.
#include "notepad.h"
#include "twin_inside.h"

static int sNotepadIsThere = 1;

void TwinNotepadIsThere(int there)
{
    sNotepadIsThere = there;
}

int RunNotepadAndWait(const char* path)
{
    TwinCallFails(TWIN_CALL_OTHER);
    if (!sNotepadIsThere)
        return 0;
    TwinRecord("notepad", path);
    return 1;
}
