#include "payload_digest.h"

#include "sha256.h"

#include <string.h>

static_assert((int)PAYLOAD_DIGEST_SIZE == (int)SHA256_SIZE, "a payload's digest is a SHA-256");

const PayloadDigest* FindPayloadDigest(uint32_t id)
{
    for (int i = 0; i < kPayloadDigestCount; i++) {
        if (kPayloadDigests[i].id == (id & 0xFFFF))
            return &kPayloadDigests[i];
    }
    return NULL;
}

void PayloadHashBegin(PayloadHash* hash)
{
    memset(hash, 0, sizeof *hash);
    hash->handle = Sha256Begin();
    if (hash->handle == NULL)
        hash->failed = 1;
}

void PayloadHashAdd(PayloadHash* hash, const unsigned char* bytes, uint32_t count)
{
    hash->bytes += count;
    if (hash->failed || count == 0)
        return;
    if (!Sha256Add(hash->handle, bytes, count))
        hash->failed = 1;
}

int PayloadHashMatches(PayloadHash* hash, const PayloadDigest* digest)
{
    unsigned char sha256[SHA256_SIZE];
    // The hash is released whether or not every piece went in.
    int finished = Sha256Finish(hash->handle, sha256) && !hash->failed;
    hash->handle = NULL;
    // Without a recorded digest, or without a working hash, nothing tells the bytes are right: refuse them.
    return finished && digest != NULL && hash->bytes == digest->plainSize
           && memcmp(sha256, digest->sha256, sizeof sha256) == 0;
}
