// Files written into the game directory. Each is written beside its target and takes the target's name
// in one step only when complete, so a failed write never leaves a short file in the old one's place.
#ifndef TIDEWAR_ACTIONS_OUTPUT_FILE_H
#define TIDEWAR_ACTIONS_OUTPUT_FILE_H

#include "update.h"

#include <stdio.h>

struct OutputFile {
    FILE* stream;                        // open for binary writing on tempPath
    char targetPath[GAME_PATH_SIZE];
    char tempPath[GAME_PATH_SIZE];
};

// Opens the output for the file of the game directory named by fileName (any directory part dropped).
// When the file cannot be created or its old version cannot be replaced, shows "Can't create output
// file!" and ends the process with exit code 0: it does not return then.
void OpenOutputFile(const char* fileName, OutputFile* output);

// Closes the stream and puts the file in place of the target. Returns 0 when the close failed (the
// written bytes did not all reach the disk): the target is then untouched and the partial file removed.
// Ends the process as OpenOutputFile does when the target cannot be replaced.
int CommitOutputFile(OutputFile* output);

// Closes and removes the partial file; the target stays as it was.
void AbandonOutputFile(OutputFile* output);

#endif
