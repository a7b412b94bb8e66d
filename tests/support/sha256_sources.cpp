// Benchmark of the system's two SHA-256 sources, one per process so that neither's libraries are loaded
// for the other: BCrypt (bcrypt.dll) and CryptoAPI (advapi32 with its provider). Prints what opening the
// source costs, the time to hash 2.6 MB (the payloads' size) and the peak working set it adds.
// Usage: sha256_sources bcrypt|cryptoapi
#include <windows.h>
#include <wincrypt.h>
#include <psapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Not a multiple of PIECE, so the hashing loops end on a short piece.
static const DWORD HASHED_BYTES = 2616345;   // the payloads together
static const DWORD PIECE = 65536;

// These calls are reached through pointers, so the program itself has no import of bcrypt.dll.
// LONG stands for NTSTATUS, where 0 is success, the reverse of the CryptoAPI calls' BOOL.
typedef LONG(WINAPI* OpenProvider)(void**, LPCWSTR, LPCWSTR, ULONG);
typedef LONG(WINAPI* CreateHash)(void*, void**, PUCHAR, ULONG, PUCHAR, ULONG, ULONG);
typedef LONG(WINAPI* HashData)(void*, PUCHAR, ULONG, ULONG);
typedef LONG(WINAPI* FinishHash)(void*, PUCHAR, ULONG, ULONG);

// Counter readings have no fixed origin; only the difference of two of them is a time.
static double NowMs(void)
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return (double)counter.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

// The peak is a high-water mark that never falls, so subtracting an earlier reading gives growth,
// and 0 when the work stayed below the earlier peak.
static unsigned long PeakKiB(void)
{
    PROCESS_MEMORY_COUNTERS memory;
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    return (unsigned long)(memory.PeakWorkingSetSize / 1024);
}

// Loaded by name, as the utility's import would load it at start.
static int HashWithBCrypt(const unsigned char* bytes, unsigned char digest[32], double* openedAt)
{
    HMODULE module = LoadLibraryA("bcrypt.dll");
    if (module == NULL)
        return 0;
    OpenProvider open = (OpenProvider)(void*)GetProcAddress(module, "BCryptOpenAlgorithmProvider");
    CreateHash create = (CreateHash)(void*)GetProcAddress(module, "BCryptCreateHash");
    HashData add = (HashData)(void*)GetProcAddress(module, "BCryptHashData");
    FinishHash finish = (FinishHash)(void*)GetProcAddress(module, "BCryptFinishHash");
    void* provider = NULL;
    void* hash = NULL;
    // The hash is created only once the provider is open. With no object buffer given, BCrypt
    // allocates the hash's memory itself.
    if (open(&provider, L"SHA256", NULL, 0) != 0 || create(provider, &hash, NULL, 0, NULL, 0, 0) != 0)
        return 0;
    *openedAt = NowMs();
    for (DWORD offset = 0; offset < HASHED_BYTES; offset += PIECE) {
        // 39 full pieces make 2555904 bytes, so the fortieth takes the remaining 60441.
        DWORD count = HASHED_BYTES - offset < PIECE ? HASHED_BYTES - offset : PIECE;
        if (add(hash, (PUCHAR)bytes + offset, count, 0) != 0)
            return 0;
    }
    return finish(hash, digest, 32, 0) == 0;
}

static int HashWithCryptoApi(const unsigned char* bytes, unsigned char digest[32], double* openedAt)
{
    HCRYPTPROV provider;
    HCRYPTHASH hash;
    // CRYPT_VERIFYCONTEXT asks for no stored key container, since hashing needs no keys. The
    // provider type matters: PROV_RSA_AES offers SHA-256, which the older PROV_RSA_FULL does not.
    if (!CryptAcquireContextA(&provider, NULL, NULL, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)
        || !CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash))
        return 0;
    *openedAt = NowMs();
    for (DWORD offset = 0; offset < HASHED_BYTES; offset += PIECE) {
        DWORD count = HASHED_BYTES - offset < PIECE ? HASHED_BYTES - offset : PIECE;
        if (!CryptHashData(hash, bytes + offset, count, 0))
            return 0;
    }
    // On entry the room in digest, on return the bytes written.
    DWORD length = 32;
    return CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0);
}

int main(int argc, char** argv)
{
    int bcrypt = argc == 2 && strcmp(argv[1], "bcrypt") == 0;
    if (argc != 2 || (!bcrypt && strcmp(argv[1], "cryptoapi") != 0)) {
        fprintf(stderr, "usage: sha256_sources bcrypt|cryptoapi\n");
        return 2;
    }
    unsigned char* bytes = (unsigned char*)malloc(HASHED_BYTES);
    // Writing every byte brings the buffer's pages into memory before the first peak reading, so
    // they don't count as the source's. Both sources hash the same bytes and must print the same
    // digest.
    for (DWORD i = 0; i < HASHED_BYTES; i++)
        bytes[i] = (unsigned char)(i * 7);
    unsigned char digest[32];
    unsigned long peakBefore = PeakKiB();
    double start = NowMs(), opened = 0;
    // opened is set between opening and hashing, which splits the run into two times; it stays 0
    // when opening fails, and then no times are printed.
    int hashed = bcrypt ? HashWithBCrypt(bytes, digest, &opened) : HashWithCryptoApi(bytes, digest, &opened);
    double end = NowMs();
    if (!hashed) {
        printf("%s: no SHA-256\n", argv[1]);
        return 1;
    }
    printf("%s: open_ms %.2f hash_ms %.2f added_peak_KiB %lu digest %02x%02x%02x%02x\n", argv[1], opened - start,
           end - opened, PeakKiB() - peakBefore, digest[0], digest[1], digest[2], digest[3]);
    return 0;
}
