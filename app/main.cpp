// Entry point of the update utility: the switches of its command line decide how unattended it runs.
#include "commit_id.h"
#include "dll_search.h"
#include "update_run.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    RestrictDllSearchToSystem32();
    (void)previous;
    (void)commandLine;   // read whole, in UTF-16, so that a log file's path keeps every character
    return RunUpdateFromCommandLine(instance, showCommand, "1.3.3 / 2.2.3 (" TIDEWAR_COMMIT_ID ")");
}
