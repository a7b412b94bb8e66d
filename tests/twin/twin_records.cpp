// The host twin's record file (twin.h), for host tests.
#include "twin_inside.h"

#include <string.h>
#include <unistd.h>

static int sRecordFile = -1;

void TwinRecordTo(int descriptor)
{
    sRecordFile = descriptor;
}

int TwinRecord(const char* kind, const char* text)
{
    if (sRecordFile < 0)
        return 0;
    // One write a record: a record is there whole or not at all when the process ends.
    char line[4096];
    size_t used = 0;
    size_t kindLength = strlen(kind);
    if (kindLength + 2 > sizeof line)
        return 0;
    memcpy(line, kind, kindLength);
    used = kindLength;
    line[used++] = ' ';
    for (const char* c = text; *c != '\0' && used + 3 < sizeof line; c++) {
        if (*c == '\n' || *c == '\\') {
            line[used++] = '\\';
            line[used++] = *c == '\n' ? 'n' : '\\';
        } else {
            line[used++] = *c;
        }
    }
    line[used++] = '\n';
    return write(sRecordFile, line, used) == (ssize_t)used;
}
