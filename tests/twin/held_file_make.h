// Host builds only: how transient_file.cpp turns a committed file's descriptor into a held file.
#ifndef TIDEWAR_TESTS_TWIN_HELD_FILE_MAKE_H
#define TIDEWAR_TESTS_TWIN_HELD_FILE_MAKE_H

#include "held_file.h"

// Takes over descriptor (the file now at path); null, the descriptor left with the caller, on failure.
HeldFile* HoldFile(int descriptor, const char* path);

#endif
