#include "game_folder_check.h"
#include "context.h"
#include "game_folder.h"
#include "boxes.h"
#include "message_box.h"
#include "run_mode.h"

void RequireGameFolder(void)
{
    if (GameFolderInPlace())
        return;
    // Nothing more is written, moved or removed: what the run has put in place is in the held folder, and
    // the old release's executable is still there, so that a rerun in the restored folder completes.
    ShowBox(BOX_ERROR,
            "The game folder %s was moved or replaced while the update ran!\nNothing was written anywhere else. "
            "Put the folder back, then start this update again.",
            gUpdate.destinationDir);
    EndRun(OUTCOME_WRITE_FAILED);
}
