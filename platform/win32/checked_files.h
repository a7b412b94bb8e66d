// Windows only: the checks of a game folder's file on its open handle that files.cpp, streams.cpp,
// game_folder.cpp and transient_file.cpp share. What a name leads to is known only once it is open: a file is
// used only after its handle shows a regular file with one link whose final path is that name in the game
// folder, so that nothing planted there (a link, a junction, a hard link to another user's file) can turn a
// write, read, rename or delete to a file elsewhere.
#ifndef TIDEWAR_PLATFORM_WIN32_CHECKED_FILES_H
#define TIDEWAR_PLATFORM_WIN32_CHECKED_FILES_H

#include <windows.h>

#include "final_path.h"
#include "held_game_folder.h"
#include "path_buffer.h"

#include <stddef.h>
#include <stdio.h>

// A regular file (no directory, no reparse point) with one link, whose final path, where the system tells
// it, is path's name in path's folder as the system resolves that folder.
int HandleIsGameFile(HANDLE handle, const char* path);

// Opens what is at path without following a link where the system allows it (a link then shows as what it
// is) and checks it. INVALID_HANDLE_VALUE when nothing can be opened there or it is not a game file;
// *inTheWay (when given) is then set if something that is not a game file holds the name (a link, a
// dangling one included, a directory, a file with other links).
HANDLE OpenGameFile(const char* path, DWORD access, DWORD share, int* inTheWay);

// Whether a pipe, a socket or a device is at path: under Wine one that no call replaces or removes (a FIFO
// opens as a pipe, a socket not at all).
int SpecialFileAt(const char* path);

// The file's index on its volume (the native internal information): cheap, where the whole information's
// volume serial costs Wine a round trip to its mount manager, a millisecond or more. 0 on failure.
int FileIndexOf(HANDLE handle, ULONGLONG* index);

// Whether two handles of files opened at one name of one folder lead to the same file. Both share the
// folder's volume (neither is a reparse point, and a mount needs an administrator): the file index alone
// tells them apart.
int SameFileInFolder(HANDLE a, HANDLE b);

// A read-only file (one copied from a CD) can be neither replaced nor deleted: the attribute goes first.
// checked is a handle OpenGameFile gave for path; where the system asks for write-attribute access, the
// attribute is changed through a second handle with it, opened only when there is one to clear and checked
// to be the same file: under Wine that access opens the file for writing, which a check must come before.
int ClearReadOnlyOf(HANDLE checked, const char* path);

int SetDeleteDisposition(HANDLE handle, BOOL remove);

// Renames the open file through its handle (opened with DELETE access) to path, replacing what is there
// only when asked to; 1 on success. A name in the held game folder is refused once the folder's name
// leads elsewhere (game_folder.h): a folder swapped for a link or another folder never receives a file.
int RenameByHandle(HANDLE handle, const char* path, BOOL replace);

// A handle of the folder path is in, with the given access; INVALID_HANDLE_VALUE on failure.
HANDLE OpenFolderOf(const char* path, DWORD access);

// A binary reading stream over handle, which it takes over (closed on failure too); null on failure.
FILE* ReadingStreamOf(HANDLE handle);

#endif
