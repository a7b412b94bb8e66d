// Windows only: how transient_file.cpp turns a committed file's handle into a held file.
#ifndef TIDEWAR_PLATFORM_WIN32_HELD_FILE_MAKE_H
#define TIDEWAR_PLATFORM_WIN32_HELD_FILE_MAKE_H

#include "path_buffer.h"
#include "held_file.h"

#include <windows.h>

// Takes over handle (the file now at path); null, the handle left with the caller, when there is no memory.
HeldFile* HoldFile(HANDLE handle, const char* path);

#endif
