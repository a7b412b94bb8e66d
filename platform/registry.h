// Registry values: the reads of the installation lookup and the writes of the registry rows. Implemented by
// win32/registry.cpp and, for host builds, the host twin (tests/twin/registry.cpp).
#ifndef TIDEWAR_PLATFORM_REGISTRY_H
#define TIDEWAR_PLATFORM_REGISTRY_H

#include <stdint.h>

// A predefined root key (HKEY_LOCAL_MACHINE and the like) as a value.
typedef void* RegistryRoot;

// Reads one value of the given type into buffer; returns the system's status (0 for success). A value
// that leaves no terminator inside the buffer is refused with ERROR_MORE_DATA.
long ReadRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, char* buffer, uint32_t bufferSize,
                       uint32_t type);

// One value to store: its name, its type (REG_BINARY, REG_SZ and the like, as the system numbers them) and
// its data.
struct RegistryValue {
    const char* name;
    uint32_t type;
    const void* data;
    uint32_t size;
};

enum { REGISTRY_STRING = 1, REGISTRY_BINARY = 3 };   // REG_SZ, REG_BINARY

// Stores the values in an existing key and flushes the key to the disk once, so that they reach it
// together; a key that cannot be opened for writing is passed over, and the outcome is not examined.
void WriteRegistryValues(RegistryRoot root, const char* subKey, const RegistryValue* values, int count);

#endif
