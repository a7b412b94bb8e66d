// Files written into the game directory. Each is written beside its target ("<target>~", or "<target>~000"
// and on when something not of its kind holds that name) and takes the target's name in one step, in the
// run's commit, only when it is whole and on the disk; until then the system removes the partial file
// whenever the process ends, so no run ever leaves a short or stray file behind.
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

// Checks that exactly expectedSize written bytes are there, without the flush, which the walk starts in the
// background (TransientFileFlushAhead) or else the commit makes. Returns 0 when not (a failed or short
// write, a full disk): the partial file is then removed, the target untouched.
int SealOutputFileAhead(OutputFile* output, uint64_t expectedSize);

// Shows "Can't create output file!" and ends the process with exit code 0.
[[noreturn]] void CannotCreateOutput(void);

// The seal's check and no flush: for a queued file, whose bytes reach the disk in its archive.
int SealOutputFileUnflushed(OutputFile* output, uint64_t expectedSize);

// Fills path with the name beside targetPath of the given number: the target's name with suffix added
// (number 0), then suffix and "000", "001"... (number 1 on); where that would not fit, with the target's
// last characters made the suffix, so that a target that fits always has a first such name that fits. 0
// when none is left.
int BesideFileName(const char* targetPath, const char* suffix, int number, char path[PATH_SIZE]);

// Closes and removes the partial file; the target stays as it was.
void AbandonOutputFile(OutputFile* output);

#endif
