// Windows implementation of final_path.h.
#include "final_path.h"

#include <string.h>

int FinalPathOf(HANDLE handle, char path[FINAL_PATH_SIZE])
{
    DWORD length = GetFinalPathNameByHandleA(handle, path, FINAL_PATH_SIZE, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // When the buffer is too small the call returns the size needed, so path holds nothing usable.
    if (length == 0 || length >= FINAL_PATH_SIZE)
        return 0;
    if (strncmp(path, "\\\\?\\", 4) == 0) {
        // The + 1 moves the terminator too.
        memmove(path, path + 4, length - 4 + 1);
        length -= 4;
    }
    // A drive root is cut as well: "C:\" comes out as "C:".
    if (length > 0 && path[length - 1] == '\\')
        path[--length] = '\0';
    return 1;
}
