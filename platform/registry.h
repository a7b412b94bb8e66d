// Registry values: the reads of the installation lookup, the writes of the registry rows and the values
// they replace, kept to be put back. Implemented by win32/registry.cpp and, for host builds, the host twin
// (tests/twin/registry.cpp).
#ifndef TIDEWAR_PLATFORM_REGISTRY_H
#define TIDEWAR_PLATFORM_REGISTRY_H

#include <stdint.h>

// A predefined root key (HKEY_LOCAL_MACHINE and the like) as a value.
typedef void* RegistryRoot;

// What a read of a value found: the edge's own words for the system's statuses.
enum RegistryStatus {
    REGISTRY_FOUND,      // the value is in the buffer, its terminator within it
    REGISTRY_MISSING,    // no such key or value, or none that may be read
    REGISTRY_TOO_LONG,   // the value leaves no room for its terminator in the buffer
};

// Reads one value of the given type into buffer; the buffer is empty unless the value was found.
RegistryStatus ReadRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, char* buffer,
                                 uint32_t bufferSize, uint32_t type);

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

// A value as it was before the run wrote it, so that a run that cannot complete puts it back.
enum { SAVED_VALUE_ROOM = 1024 };
struct SavedRegistryValue {
    int known;     // the value was read whole, or found missing: it can be put back
    int present;   // it was there
    uint32_t type;
    uint32_t size;
    unsigned char data[SAVED_VALUE_ROOM];
};

// Reads the value valueName of the key as it is now into saved.
void SaveRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, SavedRegistryValue* saved);

// Puts a saved value back as it was (writes it, or removes it when it was not there) and flushes the key;
// nothing when it was not known.
void RestoreRegistryValue(RegistryRoot root, const char* subKey, const char* valueName,
                          const SavedRegistryValue* saved);

#endif
