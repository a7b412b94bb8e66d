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

// Stores size bytes as the REG_BINARY value valueName of an existing key and flushes the key to the disk; a
// key that cannot be opened for writing is passed over, and the outcome is not examined.
void WriteRegistryBinary(RegistryRoot root, const char* subKey, const char* valueName, const void* data, uint32_t size);

#endif
