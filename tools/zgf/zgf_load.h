// Loading an archive's directory for the zgf commands, with the same checks as the utility.
#ifndef TIDEWAR_TOOLS_ZGF_LOAD_H
#define TIDEWAR_TOOLS_ZGF_LOAD_H

#include "zgf_format.h"

#include <stdint.h>
#include <stdio.h>

struct LoadedArchive {
    FILE* stream;
    unsigned char* block;
    uint64_t fileSize;
};

// Opens path and loads its checked directory; prints why and returns 0 when it cannot.
int LoadArchive(const char* path, LoadedArchive* archive);
void CloseArchive(LoadedArchive* archive);

int ZgfList(int argc, char** argv);
int ZgfCheck(int argc, char** argv);
int ZgfExtract(int argc, char** argv);
int ZgfCreate(int argc, char** argv);

#endif
