// Stand-in of log_file.h for host tests: the player's code page is UTF-8 here.
#include "log_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

static int sLogFile = -1;

// What open's error says is at the name, as the Win32 edge tells it.
static int RefusalOf(int error)
{
    switch (error) {
    case ELOOP:
        return LOG_FILE_LINK;
    case EISDIR:
        return LOG_FILE_FOLDER;
    case ENXIO:
    case ENODEV:
        return LOG_FILE_SPECIAL;   // a FIFO without a reader, a socket, a device
    default:
        return LOG_FILE_UNOPENABLE;
    }
}

int LogFileOpen(const char* utf8Path, int* refusal)
{
    *refusal = LOG_FILE_UNOPENABLE;
    // Created new, or else opened without following a link, and checked on the descriptor.
    int file = open(utf8Path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0 && errno == EEXIST) {
        file = open(utf8Path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) {
            *refusal = RefusalOf(errno);
            return 0;
        }
        struct stat existing;
        int unfit = fstat(file, &existing) != 0 || !S_ISREG(existing.st_mode) ? LOG_FILE_SPECIAL
                    : existing.st_nlink != 1                                  ? LOG_FILE_LINKED
                                                                              : 0;
        if (unfit != 0) {
            close(file);
            *refusal = unfit;
            return 0;
        }
    }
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
