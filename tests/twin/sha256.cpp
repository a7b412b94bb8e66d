// Stand-in of sha256.h for host tests: the host's own provider, OpenSSL's libcrypto.
#include "sha256.h"

#include <openssl/evp.h>

void* Sha256Begin(void)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context);
        context = nullptr;
    }
    return context;
}

int Sha256Add(void* hash, const unsigned char* bytes, uint32_t count)
{
    return EVP_DigestUpdate((EVP_MD_CTX*)hash, bytes, count) == 1;
}

int Sha256Finish(void* hash, unsigned char digest[SHA256_SIZE])
{
    if (hash == nullptr)
        return 0;
    unsigned int length = 0;
    int finished = EVP_DigestFinal_ex((EVP_MD_CTX*)hash, digest, &length) == 1 && length == SHA256_SIZE;
    EVP_MD_CTX_free((EVP_MD_CTX*)hash);
    return finished;
}
