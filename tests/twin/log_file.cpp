// Stand-in of log_file.h for host tests: the player's code page is UTF-8 here.
#include "log_file.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

static int sLogFile = -1;

int LogFileOpen(const char* utf8Path)
{
    int file = open(utf8Path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0)
        return 0;
    struct stat info;
    if (fstat(file, &info) == 0 && info.st_size == 0 && write(file, "\xEF\xBB\xBF", 3) != 3) {
        close(file);
        return 0;
    }
    sLogFile = file;
    return 1;
}

int LogFileIsOpen(void)
{
    return sLogFile >= 0;
}

void LogFileClose(void)
{
    if (sLogFile >= 0)
        close(sLogFile);
    sLogFile = -1;
}

// One whole line, its line end included, in one write; cut as Win32 cuts it.
void LogFileAppendUtf8(const char* text)
{
    if (sLogFile < 0)
        return;
    size_t length = strlen(text);
    if (length > LOG_LINE_ROOM)
        length = LOG_LINE_ROOM;
    struct iovec pieces[2] = {{(void*)text, length}, {(void*)"\r\n", 2}};
    ssize_t written = writev(sLogFile, pieces, 2);
    (void)written;
}

void LogFileAppendLocal(const char* text)
{
    LogFileAppendUtf8(text);
}
