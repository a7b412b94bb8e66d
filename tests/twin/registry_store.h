// Host builds only: the POSIX twin's registry, a folder in which a key is a directory,
// <folder>/<root in hexadecimal>/<subkey, '\' read as '/'>, and a value a file of the key's directory
// named after it, holding its type (4 bytes, little-endian) and then its data. Kept in files so that a
// test sees what a child process wrote before it was killed. Defined by registry.cpp, with the
// calls a test uses to lay out and read back the registry.
#ifndef TIDEWAR_TESTS_TWIN_REGISTRY_STORE_H
#define TIDEWAR_TESTS_TWIN_REGISTRY_STORE_H

#include "registry.h"

#include <stdint.h>

void TwinUseRegistryFolder(const char* folder);

// Creates the key and the keys above it; 1 when it exists afterwards.
int TwinCreateRegistryKey(RegistryRoot root, const char* subKey);
// Stores a value of any type in an existing key; 1 on success.
int TwinSetRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, uint32_t type, const void* data,
                         uint32_t size);
// A value's type, and its data when it fits in room bytes (*size: its length); 0 when it is not there or
// does not fit.
int TwinGetRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, uint32_t* type, void* data,
                         uint32_t room, uint32_t* size);

#endif
