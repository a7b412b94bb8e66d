// Whole files of the game directory: removal, whether one could be replaced, and the folder's own entries
// brought to the disk. A name is acted on only once its open handle shows a regular file of the folder with
// one link: a link, a directory or a file that shares its data with another name is left alone. Implemented
// by win32/files.cpp and, for host builds, the host twin (tests/twin/files.cpp).
#ifndef TIDEWAR_PLATFORM_FILES_H
#define TIDEWAR_PLATFORM_FILES_H

// Removes a regular file of the game folder, through the handle it was checked on, a read-only one
// included. 1 when the name is free afterwards. *inTheWay (when given) is set when something else holds
// the name (a link, a dangling one included, a directory, a file with other links), which stays as it is,
// and when nothing can be opened at the name: under Wine a dangling link cannot be told from nothing.
int RemoveGameFile(const char* path, int* inTheWay);

// Removes a file as RemoveGameFile does; a file that is not there, or cannot go, is passed over.
void RemoveFile(const char* path);

// 1 when nothing is at path, when what is there is a link or a name shared with another file (a rename
// replaces only the name), or when the file there could be replaced: not in use by another program, and
// not a directory nor a special file (FileIsSpecial). A read-only file counts as replaceable: its
// attribute is cleared when it is replaced.
int FileIsReplaceable(const char* path);

// Moves the regular file of the game folder at path (checked on its handle, renamed through it) to
// keptPath, a name it takes only when nothing holds it: what is there is never replaced.
enum MoveAsideResult {
    MOVE_ASIDE_DONE,
    MOVE_ASIDE_NONE,    // no such file at path: nothing, or a link or directory, which stays as it is
    MOVE_ASIDE_TAKEN,   // something holds keptPath: another name may be tried
    MOVE_ASIDE_FAILED
};
MoveAsideResult MoveGameFileAside(const char* path, const char* keptPath);

// Gives the regular file at keptPath (checked on its handle) the name path again, replacing what is
// there; 1 on success.
int PutGameFileBack(const char* keptPath, const char* path);

// 1 when anything is at path, a dangling link included (which neither a search nor the attributes show).
int NameIsTaken(const char* path);

// 1 when a pipe, a socket or a device is at path, which under Wine no rename replaces and no removal
// removes.
int FileIsSpecial(const char* path);

// Brings the entries of path's folder (the renames and removals done in it) to the disk; 0 on failure.
int FlushFolderOf(const char* path);

#endif
