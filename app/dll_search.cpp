#include "dll_search.h"

#include <windows.h>

typedef BOOL(WINAPI* SetDefaultDllDirectoriesProc)(DWORD directoryFlags);

void RestrictDllSearchToSystem32(void)
{
    // Looked up by name: Vista, and 7 without update KB2533623, lack it, and a static import of it would
    // keep the program from starting there at all.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    SetDefaultDllDirectoriesProc setDefault = NULL;
    if (kernel != NULL)
        setDefault = (SetDefaultDllDirectoriesProc)(void*)GetProcAddress(kernel, "SetDefaultDllDirectories");
    if (setDefault == NULL || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryA("");
}
