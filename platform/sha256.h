// SHA-256 by the system's own provider: win32/sha256.cpp on Windows and, for host builds, the host twin
// (tests/twin/sha256.cpp) on the host's.
#ifndef TIDEWAR_PLATFORM_SHA256_H
#define TIDEWAR_PLATFORM_SHA256_H

#include <stdint.h>

enum { SHA256_SIZE = 32 };

// Starts a hash; null when none could be made.
void* Sha256Begin(void);
// 0 when the bytes could not be hashed.
int Sha256Add(void* hash, const unsigned char* bytes, uint32_t count);
// Finishes the hash into digest and releases it (a null hash is passed over); 0 when it could not finish.
int Sha256Finish(void* hash, unsigned char digest[SHA256_SIZE]);

#endif
