// Windows only: where an open handle leads, which the checks on game files and on the held game folder
// both compare with.
#ifndef TIDEWAR_PLATFORM_WIN32_FINAL_PATH_H
#define TIDEWAR_PLATFORM_WIN32_FINAL_PATH_H

#include "path_buffer.h"

#include <windows.h>

// Every share mode: a check must not fail because another program has the file open.
enum { SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE };

enum { FINAL_PATH_SIZE = 2 * PATH_SIZE };

// The path the handle leads to, without the "\\?\" prefix or a trailing backslash; 0 where the system
// cannot tell.
int FinalPathOf(HANDLE handle, char path[FINAL_PATH_SIZE]);

#endif
