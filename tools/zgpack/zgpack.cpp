// zgpack: packs files into the compressed payload form and unpacks payloads with the product's decoder.
#include "file_bytes.h"
#include "payload_decoder.h"
#include "payload_format.h"
#include "payload_packer.h"
#include "tool_output.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kUsage[] =
    "usage: zgpack pack IN OUT              pack a file into a payload\n"
    "       zgpack unpack [--force] IN OUT  decode a payload with the utility's decoder\n"
    "       zgpack --help | --version\n"
    "IN or OUT \"-\" is standard input or output. unpack refuses an input that does not begin with\n"
    "the usual payload header unless --force is given.\n";

// How a message names a file: "-" is one of the standard streams.
static const char* Shown(const char* path, const char* stream)
{
    return IsStandardStream(path) ? stream : path;
}

// Returns the exit status, so callers can return the call itself. Nothing is put between problem
// and detail, so a problem followed by a detail ends in its own space.
static int UsageError(const char* problem, const char* detail)
{
    fprintf(stderr, "zgpack: %s%s\n%s", problem, detail, kUsage);
    return 2;
}

// OUT is opened only after IN has been read and packed, so a failure before that leaves an
// existing OUT as it was.
static int Pack(const char* inPath, const char* outPath)
{
    unsigned char* input;
    uint32_t size;
    if (!ReadFileBytes(inPath, &input, &size)) {
        fprintf(stderr, "zgpack: can't read %s: %s\n", Shown(inPath, "standard input"), strerror(errno));
        return 1;
    }
    PackedPayload packed;
    int ok = PackPayload(input, size, &packed);
    free(input);
    // A failed PackPayload leaves packed empty, so there is nothing to free on this path.
    if (!ok) {
        fprintf(stderr, "zgpack: packing %s failed (out of memory, or the payload did not decode to the input)\n",
                inPath);
        return 1;
    }
    ok = WriteFileBytes(outPath, packed.bytes, packed.length);
    FreePackedPayload(&packed);
    if (!ok) {
        fprintf(stderr, "zgpack: can't write %s: %s\n", Shown(outPath, "standard output"), strerror(errno));
        return 1;
    }
    return 0;
}

// The decoder reads only the decoded size, so a file of anything else would decode to garbage: such
// an input is refused unless asked for. One shorter than the header is left to the decoder to explain.
static int HasUsualHeader(const unsigned char* payload, uint32_t length)
{
    // The length test comes first so that neither memcmp reads past a short payload.
    return length < PAYLOAD_HEADER_SIZE
           || (memcmp(payload, PAYLOAD_SIGNATURE, PAYLOAD_SIGNATURE_SIZE) == 0
               && memcmp(payload + PAYLOAD_FIXED_OFFSET, PAYLOAD_FIXED_BYTES, PAYLOAD_FIXED_SIZE) == 0);
}

static int Unpack(const char* inPath, const char* outPath, int force)
{
    unsigned char* payload;
    uint32_t length;
    if (!ReadFileBytes(inPath, &payload, &length)) {
        fprintf(stderr, "zgpack: can't read %s: %s\n", Shown(inPath, "standard input"), strerror(errno));
        return 1;
    }
    // Tested before OUT is opened, because opening it for writing would already empty an existing
    // file.
    if (!force && !HasUsualHeader(payload, length)) {
        free(payload);
        fprintf(stderr, "zgpack: %s does not begin with the usual payload header; --force decodes it anyway\n", inPath);
        return 1;
    }
    int toStdout = IsStandardStream(outPath);
    FILE* out = toStdout ? stdout : fopen(outPath, "wb");
    if (out == NULL) {
        fprintf(stderr, "zgpack: can't create %s: %s\n", outPath, strerror(errno));
        free(payload);
        return 1;
    }
    // Cleared so that a zero after decoding means no system error was recorded; a write failure is
    // then reported as EIO.
    errno = 0;
    int ok = DecompressPayload(payload, length, out);
    // The failure code and errno are taken before free and fclose, which could change errno.
    int failure = PayloadFailure();
    int error = errno;
    free(payload);
    // The stream is flushed or closed whether or not decoding worked, but its failure counts only
    // after a successful decode. That way the message names the first thing that went wrong.
    if ((toStdout ? fflush(out) != 0 : fclose(out) != 0) && ok) {
        ok = 0;
        failure = PD_FAIL_WRITE;
        error = errno;
    }
    // Write trouble is reported against OUT, and any other failure against IN with the decoder's
    // own text.
    if (!ok && failure == PD_FAIL_WRITE)
        fprintf(stderr, "zgpack: can't write %s: %s\n", Shown(outPath, "standard output"),
                strerror(error != 0 ? error : EIO));
    else if (!ok)
        fprintf(stderr, "zgpack: %s: %s\n", inPath, PayloadFailureText(failure));
    if (!ok) {
        // A partly decoded file is removed, even if OUT existed before the call; what went to
        // standard output can't be taken back.
        if (!toStdout)
            remove(outPath);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    IgnoreBrokenPipes();
    if (argc < 2)
        return UsageError("no command given", "");
    const char* command = argv[1];
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0) {
        fputs(kUsage, stdout);
        return FinishStandardOutput("zgpack") ? 0 : 1;
    }
    if (strcmp(command, "--version") == 0)
        return PrintToolVersion("zgpack");
    if (strcmp(command, "pack") == 0) {
        // argc counts the program and command names too, so two paths make 4.
        if (argc != 4)
            return UsageError("pack takes IN and OUT", "");
        return Pack(argv[2], argv[3]);
    }
    if (strcmp(command, "unpack") == 0) {
        // force is 0 or 1 and also shifts the arguments. "unpack --force a b" has argc 5, which is
        // 4 + 1, and its paths are argv[3] and argv[4]; without the option they are argv[2] and
        // argv[3]. The option is recognized only directly after the command, so "unpack a --force
        // b" is a usage error.
        int force = argc > 2 && strcmp(argv[2], "--force") == 0;
        if (argc != 4 + force)
            return UsageError("unpack takes [--force] IN and OUT", "");
        return Unpack(argv[2 + force], argv[3 + force], force);
    }
    return UsageError("unknown command: ", command);
}
