// The run's changes to the installation, prepared by its rows and made in one short commit: files that take
// their names, names removed, registry values written. Until the commit nothing of the release changes, so a
// run that fails or is ended before it leaves the old release as it was; the prepared files are transient
// and go with the process.
#ifndef TIDEWAR_ACTIONS_PREPARED_RELEASE_H
#define TIDEWAR_ACTIONS_PREPARED_RELEASE_H

#include "output_file.h"
#include "process_action.h"

enum PreparedKind {
    PREPARED_OUTPUT,    // an extract or queue row's file
    PREPARED_ARCHIVE,   // a rebuilt archive
    PREPARED_MARK       // the new game executable: it takes its name last
};

// Takes over a sealed file, to take its target's name at the commit; a file prepared earlier for the same
// target is superseded. Returns the prepared file, which stays where it is until the commit (a queued file's
// node refers to it).
const OutputFile* PrepareFile(const OutputFile* sealed, PreparedKind kind);

// Records a delete row: a file prepared for that name never takes it, and a file at the name is removed at
// the commit (a regular file of the folder with one link; a link or directory stays).
void PrepareDelete(const char* fileName);

// Records registry rows of one key (count of them), written at the commit in one flushed step
// (WriteRegistryRows), the detection value once the executable has its name; the values they replace are
// kept until the commit ends.
void PrepareRegistryRows(const ProcessAction* const* rows, int count);

// The new bytes that an earlier row prepared for the game directory's file fileName; null when none.
const TransientFile* FindPreparedFile(const char* fileName);

// Puts every prepared file in place (each replaced file moved aside to a kept name, the version mark last
// and straight over the old one), does the recorded deletes (moved aside too), writes and flushes the
// registry values, and flushes the folder before the mark; then removes the kept files. When a step fails,
// puts back everything it had changed and ends the process with the failing file's box: it returns only
// once the commit is complete, and nothing is prepared then. Nothing when nothing is prepared.
void CommitPreparedRelease(void);

// Discards every prepared file and record: nothing of the installation has changed.
void AbandonPreparedRelease(void);

#endif
