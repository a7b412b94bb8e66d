/*
 * Resets the archive code's global state, so names queued by one test don't reach the next.
 */
#include "use_game_folder.h"
#include "archive.h"
#include "update.h"

#include <stdio.h>

void UseGameFolder(const std::string& folder)
{
    snprintf(gUpdate.destinationDir, sizeof gUpdate.destinationDir, "%s", folder.c_str());
    FileProcessListFree();
    gCleanupList.count = 0;
}
