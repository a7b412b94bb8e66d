// The image's load configuration record, which the loader finds by this symbol name. It carries the
// dependent-load flag: the DLLs the loader brings in for the program's imports come from System32 only.
// This toolchain's linker has no option for that field.
#include <windows.h>

extern "C" const IMAGE_LOAD_CONFIG_DIRECTORY32 _load_config_used;
// clang-format off
extern "C" const IMAGE_LOAD_CONFIG_DIRECTORY32 _load_config_used = {
    sizeof(IMAGE_LOAD_CONFIG_DIRECTORY32),
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    LOAD_LIBRARY_SEARCH_SYSTEM32,   // DependentLoadFlags, called Reserved1 in these headers
    0, 0, 0, 0,
};
// clang-format on
