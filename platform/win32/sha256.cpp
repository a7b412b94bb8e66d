// Windows implementation of sha256.h, over the system's cryptography provider.
#include "sha256.h"

#include <windows.h>
#include <bcrypt.h>

// One provider for the life of the process; opening it is the costly step.
static BCRYPT_ALG_HANDLE Sha256Provider(void)
{
    static BCRYPT_ALG_HANDLE provider;
    if (provider == NULL && !BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&provider, BCRYPT_SHA256_ALGORITHM, NULL, 0)))
        provider = NULL;
    return provider;
}

void* Sha256Begin(void)
{
    BCRYPT_ALG_HANDLE provider = Sha256Provider();
    BCRYPT_HASH_HANDLE handle = NULL;
    if (provider == NULL || !BCRYPT_SUCCESS(BCryptCreateHash(provider, &handle, NULL, 0, NULL, 0, 0)))
        return NULL;
    return handle;
}

int Sha256Add(void* hash, const unsigned char* bytes, uint32_t count)
{
    return BCRYPT_SUCCESS(BCryptHashData((BCRYPT_HASH_HANDLE)hash, (PUCHAR)bytes, count, 0));
}

int Sha256Finish(void* hash, unsigned char digest[SHA256_SIZE])
{
    if (hash == NULL)
        return 0;
    int finished = BCRYPT_SUCCESS(BCryptFinishHash((BCRYPT_HASH_HANDLE)hash, digest, SHA256_SIZE, 0));
    BCryptDestroyHash((BCRYPT_HASH_HANDLE)hash);
    return finished;
}
