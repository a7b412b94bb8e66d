// mkpayloads: makes the test bench's stand-ins for the utility's payloads. The script make-payloads
// drives it; programs and archives come from mingw and zgf create, the rest from here.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "archive_entries.h"
#include "bytes.h"
#include "catalogue.h"
#include "content.h"

// Shared by WriteFiles and PadProgram, one payload at a time. It is static because its data array
// alone takes 1 MiB, a lot to ask of a stack.
static Bytes gPayload;

static const char kUsage[] =
    "usage: mkpayloads files DIR        the read-me, maps and banners into DIR\n"
    "       mkpayloads entries ID DIR   the entry files of archive ID into DIR, names on stdout\n"
    "       mkpayloads pad ID FILE      pads the program FILE to the size of payload ID\n"
    "       mkpayloads name ID          prints the file name of payload ID\n"
    "       mkpayloads archives         prints the ids of the archive payloads, one a line\n";

// Reads the id as decimal and looks it up. Text that starts with no number reads as 0 and is
// looked up like any other id. Null comes back after the message is printed, so callers only have
// to turn it into a failed exit status.
static const StandinPayload* PayloadArgument(const char* text)
{
    const StandinPayload* info = FindPayload((unsigned)strtoul(text, 0, 10));
    if (!info)
        fprintf(stderr, "mkpayloads: no payload %s\n", text);
    return info;
}

// Every payload whose content is made here.
static int WriteFiles(const char* dir)
{
    for (unsigned i = 0; i < kPayloadCount; i++) {
        const StandinPayload* info = &kPayloads[i];
        Random random;
        // Seeding from the id makes a file's bytes independent of the other payloads and of their
        // order in the table.
        RandomSeed(&random, info->id);
        BytesStart(&gPayload, info->plainSize);
        switch (info->kind) {
        case KIND_BANNER:
            PutBanner(&gPayload, &random);
            break;
        case KIND_GRID_MAP:
            PutGridMap(&gPayload, &random);
            break;
        case KIND_NODE_MAP:
            PutNodeMap(&gPayload, &random);
            break;
        case KIND_README:
            PutReadMe(&gPayload);
            break;
        // Programs and archives: continue acts on the for loop, not the switch, so the save below
        // is skipped and no file is written for them.
        default:
            continue;
        }
        char name[PATH_SIZE], path[600];
        PayloadFileName(info, name);
        snprintf(path, sizeof path, "%s/%s", dir, name);
        if (!SaveBytes(&gPayload, path))
            return 0;
    }
    return 1;
}

// Appends filler to a linked program so that its size becomes the release's.
static int PadProgram(const StandinPayload* info, const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file) {
        fprintf(stderr, "mkpayloads: cannot open %s\n", path);
        return 0;
    }
    // BytesStart sets the wanted size first; then size is set to what was read, so the filler
    // lands right behind the program. A 10,000-byte program for a 50,000-byte payload gets 40,000
    // bytes: nine full blocks of 4,096 and one of 3,136.
    BytesStart(&gPayload, info->plainSize);
    gPayload.size = (uint32_t)fread(gPayload.data, 1, BYTES_CAPACITY, file);
    fclose(file);
    // Padding can only add bytes. This is checked before anything is saved, so a program that is
    // too long stays as it was on disk.
    if (gPayload.size > info->plainSize) {
        fprintf(stderr, "mkpayloads: %s has %u bytes, more than the %u of payload %u\n", path, gPayload.size,
                info->plainSize, info->id);
        return 0;
    }
    Random random;
    RandomSeed(&random, info->id);
    PutProgramFiller(&gPayload, &random);
    return SaveBytes(&gPayload, path);
}

int main(int argc, char** argv)
{
    int ok = 0;
    if (argc == 3 && strcmp(argv[1], "files") == 0) {
        ok = WriteFiles(argv[2]);
    } else if (argc == 4 && strcmp(argv[1], "entries") == 0) {
        const StandinPayload* info = PayloadArgument(argv[2]);
        // The order matters: info is tested before its kind is read, and the kind before any entry
        // file is written.
        ok = info && info->kind == KIND_ARCHIVE && WriteArchiveEntries(info, argv[3]);
    } else if (argc == 4 && strcmp(argv[1], "pad") == 0) {
        const StandinPayload* info = PayloadArgument(argv[2]);
        ok = info && info->kind == KIND_PROGRAM && PadProgram(info, argv[3]);
    } else if (argc == 3 && strcmp(argv[1], "name") == 0) {
        const StandinPayload* info = PayloadArgument(argv[2]);
        if (info) {
            char name[PATH_SIZE];
            PayloadFileName(info, name);
            printf("%s\n", name);
        }
        ok = info != 0;
    } else if (argc == 2 && strcmp(argv[1], "archives") == 0) {
        for (unsigned i = 0; i < kPayloadCount; i++)
            if (kPayloads[i].kind == KIND_ARCHIVE)
                printf("%u\n", kPayloads[i].id);
        ok = 1;
    } else {
        fputs(kUsage, stderr);
        return 2;
    }
    // Exit status: 0 when done, 1 when the command failed, 2 above when the arguments fit no
    // command.
    return ok ? 0 : 1;
}
