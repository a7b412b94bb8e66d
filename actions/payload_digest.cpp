#include "payload_digest.h"

#include <windows.h>
#include <bcrypt.h>
#include <string.h>

const PayloadDigest* FindPayloadDigest(uint32_t id)
{
    for (int i = 0; i < kPayloadDigestCount; i++) {
        if (kPayloadDigests[i].id == (id & 0xFFFF))
            return &kPayloadDigests[i];
    }
    return NULL;
}

// One provider for the life of the process; opening it is the costly step.
static BCRYPT_ALG_HANDLE Sha256Provider(void)
{
    static BCRYPT_ALG_HANDLE provider;
    if (provider == NULL && !BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&provider, BCRYPT_SHA256_ALGORITHM, NULL, 0)))
        provider = NULL;
    return provider;
}

void PayloadHashBegin(PayloadHash* hash)
{
    memset(hash, 0, sizeof *hash);
    BCRYPT_ALG_HANDLE provider = Sha256Provider();
    BCRYPT_HASH_HANDLE handle = NULL;
    if (provider == NULL || !BCRYPT_SUCCESS(BCryptCreateHash(provider, &handle, NULL, 0, NULL, 0, 0)))
        hash->failed = 1;
    hash->handle = handle;
}

void PayloadHashAdd(PayloadHash* hash, const unsigned char* bytes, uint32_t count)
{
    hash->bytes += count;
    if (hash->failed || count == 0)
        return;
    if (!BCRYPT_SUCCESS(BCryptHashData((BCRYPT_HASH_HANDLE)hash->handle, (PUCHAR)bytes, count, 0)))
        hash->failed = 1;
}

int PayloadHashMatches(PayloadHash* hash, const PayloadDigest* digest)
{
    unsigned char sha256[PAYLOAD_DIGEST_SIZE];
    int finished = !hash->failed
                   && BCRYPT_SUCCESS(BCryptFinishHash((BCRYPT_HASH_HANDLE)hash->handle, sha256, sizeof sha256, 0));
    if (hash->handle != NULL)
        BCryptDestroyHash((BCRYPT_HASH_HANDLE)hash->handle);
    hash->handle = NULL;
    // Without a recorded digest, or without a working hash, nothing tells the bytes are right: refuse them.
    return finished && digest != NULL && hash->bytes == digest->plainSize
           && memcmp(sha256, digest->sha256, sizeof sha256) == 0;
}
