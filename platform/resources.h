// The resources the program carries in its own module. Implemented by win32/resources.cpp and, for host builds, the
// host twin (tests/twin/resources.cpp).
#ifndef TIDEWAR_PLATFORM_RESOURCES_H
#define TIDEWAR_PLATFORM_RESOURCES_H

#include <stdint.h>

// Finds the resource of the given type whose number is the low 16 bits of id in module (the program's
// instance) and hands out its bytes, which stay mapped with the module. 0 when it is not there or cannot
// be loaded.
int FindModuleResource(void* module, uint32_t id, const char* type, const unsigned char** bytes, uint32_t* size);

#endif
