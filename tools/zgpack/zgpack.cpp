// zgpack: packs files into the compressed payload form and unpacks payloads with the product's decoder.
#include "file_bytes.h"
#include "payload_decoder.h"
#include "payload_format.h"
#include "payload_packer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Usage(void)
{
    fprintf(stderr, "usage: zgpack pack IN OUT    pack a file into a payload\n"
                    "       zgpack unpack IN OUT  decode a payload\n");
    return 2;
}

static int Pack(const char* inPath, const char* outPath)
{
    unsigned char* input;
    uint32_t size;
    if (!ReadFileBytes(inPath, &input, &size)) {
        fprintf(stderr, "zgpack: cannot read %s (or it is 4 GiB or larger)\n", inPath);
        return 1;
    }
    PackedPayload packed;
    int ok = PackPayload(input, size, &packed);
    free(input);
    if (!ok) {
        fprintf(stderr, "zgpack: packing %s failed (out of memory, or the payload did not decode to the input)\n", inPath);
        return 1;
    }
    ok = WriteFileBytes(outPath, packed.bytes, packed.length);
    FreePackedPayload(&packed);
    if (!ok) {
        fprintf(stderr, "zgpack: cannot write %s\n", outPath);
        remove(outPath);
        return 1;
    }
    return 0;
}

// The decoder reads only the decoded size; odd header bytes are worth a warning, not a refusal.
static void WarnAboutHeader(const char* inPath, const unsigned char* payload, uint32_t length)
{
    if (length < PAYLOAD_HEADER_SIZE)
        return;
    if (memcmp(payload, PAYLOAD_SIGNATURE, PAYLOAD_SIGNATURE_SIZE) != 0 ||
        memcmp(payload + PAYLOAD_FIXED_OFFSET, PAYLOAD_FIXED_BYTES, PAYLOAD_FIXED_SIZE) != 0)
        fprintf(stderr, "zgpack: warning: %s does not start with the usual payload header\n", inPath);
}

static int Unpack(const char* inPath, const char* outPath)
{
    unsigned char* payload;
    uint32_t length;
    if (!ReadFileBytes(inPath, &payload, &length)) {
        fprintf(stderr, "zgpack: cannot read %s\n", inPath);
        return 1;
    }
    WarnAboutHeader(inPath, payload, length);
    FILE* out = fopen(outPath, "wb");
    if (out == NULL) {
        free(payload);
        fprintf(stderr, "zgpack: cannot create %s\n", outPath);
        return 1;
    }
    int ok = DecompressPayload(payload, length, out);
    int failure = PayloadFailure();
    free(payload);
    if (fclose(out) != 0 && ok) {
        ok = 0;
        failure = PD_FAIL_WRITE;
    }
    if (!ok) {
        fprintf(stderr, "zgpack: %s: %s\n", inPath, PayloadFailureText(failure));
        remove(outPath);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 4)
        return Usage();
    if (strcmp(argv[1], "pack") == 0)
        return Pack(argv[2], argv[3]);
    if (strcmp(argv[1], "unpack") == 0)
        return Unpack(argv[2], argv[3]);
    return Usage();
}
