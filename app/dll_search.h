// An elevated program started from a Downloads folder must not load a DLL planted beside it.
#ifndef TIDEWAR_APP_DLL_SEARCH_H
#define TIDEWAR_APP_DLL_SEARCH_H

// Every later DLL load, the system's own on the program's behalf included, searches System32 only
// (SetDefaultDllDirectories); where that call is missing, at least the current folder leaves the search.
void RestrictDllSearchToSystem32(void);

#endif
