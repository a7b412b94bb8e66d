// Entry point of the update utility; the command line is not read.
#include "dll_search.h"
#include "update_run.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    RestrictDllSearchToSystem32();
    (void)previous;
    (void)commandLine;
    return RunUpdate(instance, showCommand);
}
