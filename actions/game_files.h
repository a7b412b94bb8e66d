// The delete and view rows, and the queued files held between their rows: files of the game directory
// handed to the platform.
#ifndef TIDEWAR_ACTIONS_GAME_FILES_H
#define TIDEWAR_ACTIONS_GAME_FILES_H

#include "held_file.h"

// Keeps a queued file held until its delete row and returns it; one past the room is let go at once, and
// null is returned then (as for a null one).
HeldFile* KeepHeldFile(HeldFile* held);

// Lets go every held file that no delete row took, at the walk's end: a held file shares no deleting, so a
// program that opens it without sharing deletion (most readers) can open it only once it is let go.
void ReleaseHeldFiles(void);

// Deletes a file of the game directory: a held file of that name through its handle, any other only when
// it is a regular file of the folder with one link (a link or a directory stays, and what a link leads to
// is never touched). The outcome is not examined.
void DeleteGameFile(const char* fileName);

// Shows a file of the game directory in Notepad and returns when Notepad has ended.
void ViewWithNotepad(const char* fileName);

#endif
