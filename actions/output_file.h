// Files written into the game directory. Each is written beside its target ("<target>~", or "<target>~000"
// and on when something not of its kind holds that name) and takes the target's name in one step only when
// it is whole and on the disk; until then the system removes the partial file whenever the process ends,
// so no run ever leaves a short or stray file behind.
#ifndef TIDEWAR_ACTIONS_OUTPUT_FILE_H
#define TIDEWAR_ACTIONS_OUTPUT_FILE_H

#include "transient_file.h"
#include "update.h"

#include <stdint.h>

struct OutputFile {
    TransientFile* partial;   // the partial file beside the target, which knows its own path
    char targetPath[PATH_SIZE];
};

// Opens the output for the file of the game directory named by fileName (any directory part dropped).
// When the file cannot be created or its old version could not be replaced, shows "Can't create output
// file!" and ends the process with exit code 0: it does not return then.
void OpenOutputFile(const char* fileName, OutputFile* output);

// Appends count bytes to the partial file; 0 when they were not all taken.
int WriteOutputFile(OutputFile* output, const unsigned char* bytes, uint32_t count);

// Brings the written bytes to the disk and checks that exactly expectedSize of them are there. Returns 0
// when not (a failed or short write, a full disk): the partial file is then removed, the target untouched.
int SealOutputFile(OutputFile* output, uint64_t expectedSize);

// The seal's check without its flush, which FlushOutputFileAhead starts in the background or else the
// commit makes.
int SealOutputFileAhead(OutputFile* output, uint64_t expectedSize);
void FlushOutputFileAhead(OutputFile* output);

// The seal's check and no flush: for a queued file, whose bytes reach the disk in its archive.
int SealOutputFileUnflushed(OutputFile* output, uint64_t expectedSize);

// Waits until a sealed file is on the disk and puts it in place of its target in one step. Ends the process
// as OpenOutputFile does when that fails; the old target then stays as it was.
void CommitOutputFile(OutputFile* output);

// Commits as CommitOutputFile does and keeps the file open, shared with no writer, until the held file is
// deleted or let go (null when it could not be kept open: the file is then in place and closed).
HeldFile* CommitOutputFileHeld(OutputFile* output);

// Closes and removes the partial file; the target stays as it was.
void AbandonOutputFile(OutputFile* output);

#endif
