// zgpack: packs files into the compressed payload form and unpacks payloads with the product's decoder.
#include "file_bytes.h"
#include "payload_decoder.h"
#include "payload_format.h"
#include "output_file.h"
#include "payload_packer.h"
#include "tool_arguments.h"
#include "tool_output.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Each command's line ends in a newline and lacks the "usage: " prefix, which PrintUsage adds, so
// the same string serves the whole usage and the single line.
static const char kPackUsage[] = "zgpack pack IN OUT              pack a file into a payload\n";
static const char kUnpackUsage[] = "zgpack unpack [--force] IN OUT  decode a payload with the utility's decoder\n";
static const char kUsageNotes[] =
    "       zgpack --help | --version | COMMAND --help\n"
    "IN or OUT \"-\" is standard input or output; \"--\" ends the options, so that a name may begin with \"-\".\n"
    "unpack refuses an input that does not begin with the usual payload header unless --force is given.\n";

// The whole usage, or one command's line alone.
static void PrintUsage(FILE* stream, const char* only)
{
    if (only != NULL) {
        fprintf(stream, "usage: %s", only);
        return;
    }
    fprintf(stream, "usage: %s       %s%s", kPackUsage, kUnpackUsage, kUsageNotes);
}

// How a message names a file: "-" is one of the standard streams.
static const char* Shown(const char* path, const char* stream)
{
    // stream is the wording for "-", since only the caller knows whether the path is read or
    // written.
    return IsStandardStream(path) ? stream : path;
}

// Returns 2, the exit code for a wrong command line, so that main can return the call directly;
// failures while packing or unpacking give 1.
static int UsageError(const char* problem, const char* detail, const char* only)
{
    fprintf(stderr, "zgpack: %s%s\n", problem, detail);
    PrintUsage(stderr, only);
    return 2;
}

// Reads and packs the whole input before the output is opened, so a failure to read or pack leaves
// an existing output file as it was.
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
    // The packed bytes are a block of their own, already compared with the input inside
    // PackPayload, so the input can go before the write.
    free(input);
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
    // The length test comes first so that neither memcmp runs on a payload shorter than the
    // header.
    return length < PAYLOAD_HEADER_SIZE
           || (memcmp(payload, PAYLOAD_SIGNATURE, PAYLOAD_SIGNATURE_SIZE) == 0
               && memcmp(payload + PAYLOAD_FIXED_OFFSET, PAYLOAD_FIXED_BYTES, PAYLOAD_FIXED_SIZE) == 0);
}

// Decodes straight into the output stream, unlike Pack, which holds its whole result in memory.
// The output is therefore opened before it is known whether the payload decodes, and a failure on
// the way has to abandon it.
static int Unpack(const char* inPath, const char* outPath, int force)
{
    unsigned char* payload;
    uint32_t length;
    if (!ReadFileBytes(inPath, &payload, &length)) {
        fprintf(stderr, "zgpack: can't read %s: %s\n", Shown(inPath, "standard input"), strerror(errno));
        return 1;
    }
    // Stands before OpenToolOutput, so a refused input leaves the output untouched.
    if (!force && !HasUsualHeader(payload, length)) {
        free(payload);
        fprintf(stderr, "zgpack: %s does not begin with the usual payload header; --force decodes it anyway\n", inPath);
        return 1;
    }
    ToolOutput out;
    if (!OpenToolOutput(outPath, &out)) {
        fprintf(stderr, "zgpack: can't create %s: %s\n", outPath, strerror(errno));
        free(payload);
        return 1;
    }
    // Cleared so that a value left by an earlier call is not taken for the reason of a write
    // failure; if it is still 0 then, the message falls back to EIO.
    errno = 0;
    int ok = DecompressPayload(payload, length, out.stream);
    // The decoder's reason and errno are both taken before free and the closing of the output,
    // which may change errno.
    int failure = PayloadFailure();
    int error = errno;
    free(payload);
    if (!ok) {
        // With a regular file the partly decoded data goes away with the new file; on standard
        // output, what was already written stays written.
        AbandonToolOutput(&out);
    } else if (!CommitToolOutput(&out)) {
        // A decode that succeeded can still fail here, for instance when the disk fills up at the
        // flush. It is recorded as a write failure so that the message below treats it like one
        // met during decoding.
        ok = 0;
        failure = PD_FAIL_WRITE;
        error = errno;
    }
    // A write failure names the output and the system's reason; any other failure lies in
    // decoding, so it names the input and the decoder's text.
    if (!ok && failure == PD_FAIL_WRITE)
        fprintf(stderr, "zgpack: can't write %s: %s\n", Shown(outPath, "standard output"),
                strerror(error != 0 ? error : EIO));
    else if (!ok)
        fprintf(stderr, "zgpack: %s: %s\n", inPath, PayloadFailureText(failure));
    return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
    IgnoreBrokenPipes();
    if (argc < 2)
        return UsageError("no command given", "", NULL);
    const char* command = argv[1];
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0) {
        PrintUsage(stdout, NULL);
        return FinishStandardOutput("zgpack") ? 0 : 1;
    }
    if (strcmp(command, "--version") == 0)
        return PrintToolVersion("zgpack");
    // Past the next test the command is one of the two, so pack == 0 means unpack in everything
    // that follows.
    int pack = strcmp(command, "pack") == 0;
    if (!pack && strcmp(command, "unpack") != 0)
        return UsageError("unknown command: ", command, NULL);
    const char* usage = pack ? kPackUsage : kUnpackUsage;
    int count = argc - 2, force = 0;
    const char* unknown;
    // For pack the option is NULL, so "pack --force" is reported as an unknown option. For unpack,
    // --force may stand before, between or after the operands.
    ToolArguments read = ReadToolArguments(&count, argv + 2, pack ? NULL : "--force", &force, &unknown);
    if (read == TOOL_ARGUMENTS_HELP) {
        PrintUsage(stdout, usage);
        return FinishStandardOutput("zgpack") ? 0 : 1;
    }
    if (read == TOOL_ARGUMENTS_UNKNOWN)
        return UsageError("unknown option ", unknown, usage);
    // Counted after the options are taken out, and before argv[2] and argv[3] are used: "unpack
    // --force a b" starts with 3 arguments and leaves 2, with "a" moved to argv[2] and "b" to
    // argv[3].
    if (count != 2)
        return UsageError(pack ? "pack takes IN and OUT" : "unpack takes [--force] IN and OUT", "", usage);
    return pack ? Pack(argv[2], argv[3]) : Unpack(argv[2], argv[3], force);
}
