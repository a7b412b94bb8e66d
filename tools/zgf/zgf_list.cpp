// zgf list and zgf check.
#include "tool_output.h"
#include "zgf_load.h"

#include <time.h>

// Writes the time in UTC, so a listing does not depend on the machine's time zone. A value that
// cannot be converted is shown as its plain signed number.
static void FormatTime(uint32_t value, char text[32])
{
    // The step through int32_t keeps the sign where time_t is wider: 0xFFFFFFFF becomes -1, shown
    // as 1969-12-31 23:59:59, not a date in 2106.
    time_t seconds = (time_t)(int32_t)value;   // the field is a signed 32-bit time
    struct tm parts;
    if (gmtime_r(&seconds, &parts) == nullptr || strftime(text, 32, "%Y-%m-%d %H:%M:%S", &parts) == 0)
        snprintf(text, 32, "%d", (int)(int32_t)value);
}

int ZgfList(int argc, char** argv)
{
    if (argc != 1) {
        fprintf(stderr, "usage: zgf list ARCHIVE\n");
        return 2;
    }
    LoadedArchive archive;
    if (!LoadArchive(argv[0], &archive))
        return 1;
    const ArchiveHeader* header = DirectoryHeader(archive.block);
    const ArchiveEntry* entries = DirectoryEntries(archive.block);
    DirectoryRoom room;
    MeasureDirectoryRoom(archive.block, &room);
    printf("totalSize %u entryCount %u directorySize %u slots %u spareSlots %u nameAreaStart %u spareNameBytes %u\n",
           header->totalSize, header->entryCount, header->directorySize, room.slots, room.slots - header->entryCount,
           room.nameAreaStart, room.spareNameBytes);
    for (uint32_t i = 0; i < header->entryCount; i++) {
        char when[32];
        FormatTime(entries[i].time, when);
        printf("%10u %s %10u %s\n", entries[i].size, when, entries[i].offset, EntryName(archive.block, &entries[i]));
    }
    // header and entries point into archive.block, so the archive is closed only after the last
    // line that uses them.
    CloseArchive(&archive);
    // A listing that could not be fully written ends with exit code 1, even though the archive
    // itself loaded.
    return FinishStandardOutput("zgf") ? 0 : 1;
}

// The entries stand in name order (checked before): a second entry of a name stands beside the first.
// The update reads only one of them; an archive as delivered has none.
static int HasOneEntryEachName(const unsigned char* block, char* problem, size_t problemSize)
{
    const ArchiveHeader* header = DirectoryHeader(block);
    const ArchiveEntry* entries = DirectoryEntries(block);
    // Starting at 1 and looking back avoids entryCount - 1, which would wrap for an empty archive;
    // with no entry or one there is no pair to compare.
    for (uint32_t i = 1; i < header->entryCount; i++) {
        const char* name = EntryName(block, &entries[i]);
        if (CompareNames(EntryName(block, &entries[i - 1]), name) == 0) {
            snprintf(problem, problemSize, "entries %u and %u have one name, '%s'", i - 1, i, name);
            return 0;
        }
    }
    return 1;
}

int ZgfCheck(int argc, char** argv)
{
    if (argc != 1) {
        fprintf(stderr, "usage: zgf check ARCHIVE\n");
        return 2;
    }
    LoadedArchive archive;
    if (!LoadArchive(argv[0], &archive))
        return 1;
    char problem[512];
    // The order matters: comparing neighbours finds equal names only once the rules, name order
    // among them, have held. Both checks write to problem, and && stops at the first failure, so
    // one reason is reported.
    int ok = CheckArchiveRules(archive.block, archive.fileSize, problem, sizeof problem)
             && HasOneEntryEachName(archive.block, problem, sizeof problem);
    if (!ok)
        fprintf(stderr, "zgf: %s: %s\n", argv[0], problem);
    CloseArchive(&archive);
    return ok ? 0 : 1;
}
