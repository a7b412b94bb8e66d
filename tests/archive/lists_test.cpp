// The pending file list, the cleanup list and the pieces of a rebuild that can be driven alone.
#include "archive.h"
#include "pending_walk.h"
#include "rebuild_in_place.h"
#include "streams.h"
#include "use_game_folder.h"
#include "test_files.h"
#include "test_folders.h"
#include "update.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> PendingPaths()
{
    std::vector<std::string> paths;
    for (FileProcessList* node = gFileProcessList; node != nullptr; node = node->next)
        paths.push_back(node->path);
    return paths;
}

TEST(FileProcessList, StoresGamePathsNewestFirst)
{
    UseGameFolder("C:\\Game\\");
    EXPECT_STREQ(QueueGameFile("FullOcean.zgm"), "C:\\Game\\FullOcean.zgm");
    EXPECT_STREQ(QueueGameFile("maps\\Extra.zgm"), "C:\\Game\\Extra.zgm");
    QueueGameFile("C");
    EXPECT_EQ(PendingPaths(),
              (std::vector<std::string>{"C:\\Game\\C", "C:\\Game\\Extra.zgm", "C:\\Game\\FullOcean.zgm"}));
    FileProcessListFree();
    EXPECT_EQ(gFileProcessList, nullptr);
}

// What a rebuild counts of the pending files: the files the list's paths match now and the bytes of their
// bare names with terminators.
struct PendingTally {
    int count;
    uint32_t nameBytes;
};

void TallyPendingFile(void* context, const FileProcessList*, const FileSearchRecord* found)
{
    PendingTally* tally = (PendingTally*)context;
    tally->count++;
    tally->nameBytes += (uint32_t)strlen(found->name) + 1;
}

int PendingCount(uint32_t* nameBytes)
{
    PendingTally tally = {0, 0};
    FileProcessListWalk(TallyPendingFile, &tally);
    *nameBytes = tally.nameBytes;
    return tally.count;
}

TEST(FileProcessList, CountsMatchingFilesAndTheirNameBytes)
{
    std::string folder = ScratchFolder("lists", "count");
    UseGameFolder(folder);
    uint32_t bytes = 99;
    EXPECT_EQ(PendingCount(&bytes), 0);
    EXPECT_EQ(bytes, 0u);

    WriteText(folder + "Eight.zg", "1");         // 8 characters
    WriteText(folder + "Twelve12.zgm", "22");    // 12
    WriteText(folder + "Fifteen.zgFont1", "");   // 15, empty
    CreateDirectoryA((folder + "Folder.zgm").c_str(), nullptr);
    QueueGameFile("Eight.zg");
    QueueGameFile("Twelve12.zgm");
    QueueGameFile("Fifteen.zgFont1");
    QueueGameFile("Folder.zgm");    // a directory counts nothing
    QueueGameFile("Missing.zgm");   // nor a missing file
    EXPECT_EQ(PendingCount(&bytes), 3);
    EXPECT_EQ(bytes, 38u);

    // The stored path is a search pattern; every file it matches is pending.
    FileProcessListFree();
    QueueGameFile("*.zgm");
    EXPECT_EQ(PendingCount(&bytes), 1);
    EXPECT_EQ(bytes, 13u);
    FileProcessListFree();
}

TEST(CleanupList, GrowsPastItsFirstTenPaths)
{
    UseGameFolder("C:\\Game\\");
    for (int i = 0; i < 25; i++)
        CleanupListAdd(("C:\\Game\\Maps." + std::to_string(i)).c_str());
    ASSERT_EQ(gCleanupList.count, 25);
    for (int i = 0; i < 25; i++)
        EXPECT_EQ(std::string(gCleanupList.paths[i]), "C:\\Game\\Maps." + std::to_string(i));
    gCleanupList.count = 0;
}

TEST(StringResource, HandsOutPackedNamesUpToItsEnd)
{
    char region[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    StringResource* pool = StringResourceCreate(7, region);
    EXPECT_EQ(pool->capacity, 7);
    EXPECT_EQ(StringResourceAdd(pool, "Ab"), region);
    EXPECT_EQ(StringResourceAdd(pool, "Cde"), region + 3);   // ends exactly at the end: fits
    EXPECT_EQ(pool->used, 7);
    EXPECT_EQ(pool->cursor, pool->end);
    EXPECT_EQ(std::string(region, 7), std::string("Ab\0Cde\0", 7));
    EXPECT_EQ(region[7], 1);
    free(pool);
}

TEST(NewArchiveHeader, LaysOutHeaderSlotsAndNameArea)
{
    StringResource* pool = nullptr;
    unsigned char* block = NewArchiveHeader(5, 10, &pool);
    const ArchiveHeader* header = DirectoryHeader(block);
    EXPECT_EQ(std::string(header->magic, 4), "ZGFs");
    EXPECT_EQ(header->version, 0x00010001u);
    EXPECT_EQ(header->directorySize, 114u);
    EXPECT_EQ(header->totalSize, 114u);
    EXPECT_EQ(header->entryCount, 5u);
    EXPECT_EQ(header->entries, 24u);
    EXPECT_EQ(pool->base, (char*)block + 104);
    EXPECT_EQ(pool->capacity, 10);
    free(pool);
    free(block);
}

TEST(CopyStreamBytes, CopiesInChunksAndStopsAtAShortRead)
{
    std::string folder = ScratchFolder("lists", "copy");
    std::vector<uint8_t> source(3 * 8192 + 100);
    for (size_t i = 0; i < source.size(); i++)
        source[i] = (uint8_t)(i * 31 + i / 8192);
    WriteBytes(folder + "source", source);

    struct Row {
        uint32_t count;
        CopyResult result;
        size_t written;
    };
    // clang-format off
    const Row rows[] = {{0, COPY_DONE, 0}, {8192, COPY_DONE, 8192}, {8193, COPY_DONE, 8193},
                        {(uint32_t)source.size(), COPY_DONE, source.size()},
                        {(uint32_t)source.size() + 1, COPY_READ_FAILED, 3 * 8192}};   // the short last chunk is not written
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        FILE* in = fopen((folder + "source").c_str(), "rb");
        TransientFile* out = TransientFileCreateNew((folder + "copy~").c_str(), 0, nullptr);
        ASSERT_NE(nullptr, out);
        EXPECT_EQ(CopyStreamBytes(in, out, row.count), row.result);
        fclose(in);
        EXPECT_EQ(1, TransientFileCommit(out, (folder + "copy").c_str()));
        std::vector<uint8_t> copy = ReadBytes(folder + "copy");
        EXPECT_EQ(copy, std::vector<uint8_t>(source.begin(), source.begin() + row.written));
    }
}

// Every way a transient file is finished gives the target all its bytes and leaves no partial file: sealed at
// once, sealed ahead with its flush left to the commit or started before it, and with a flush ahead under way
// from before its last bytes; committed at once, or first read back as a prepared queued file is, through
// its own handle, while no other program may write or delete it.
TEST(TransientFile, SealedAheadOrNotTakesItsNameWhole)
{
    std::string folder = ScratchFolder("lists", "transient");
    std::vector<uint8_t> bytes(100000);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (uint8_t)(i * 13 + i / 251);
    enum Finish { SEAL, SEAL_AHEAD, SEAL_AHEAD_FLUSHED, FLUSHED_MIDWAY };
    const Finish finishes[] = {SEAL, SEAL_AHEAD, SEAL_AHEAD_FLUSHED, FLUSHED_MIDWAY};
    for (int readFirst = 0; readFirst <= 1; readFirst++)
        for (Finish finish : finishes) {
            SCOPED_TRACE(finish + 10 * readFirst);
            std::string partial = folder + "file~", target = folder + "file";
            TransientFile* file = TransientFileCreateNew(partial.c_str(), 0, nullptr);
            ASSERT_NE(nullptr, file);
            ASSERT_EQ(1, TransientFileWrite(file, bytes.data(), 60000));
            if (finish == FLUSHED_MIDWAY)
                TransientFileFlushAhead(file);
            ASSERT_EQ(1, TransientFileWrite(file, bytes.data() + 60000, bytes.size() - 60000));
            EXPECT_EQ(1, finish == SEAL ? TransientFileSeal(file, bytes.size())
                                        : TransientFileSealAhead(file, bytes.size()));
            if (finish == SEAL_AHEAD_FLUSHED)
                TransientFileFlushAhead(file);
            if (readFirst) {
                uint32_t size = 0;
                int32_t written = 0;
                EXPECT_EQ(1, TransientFileFacts(file, &size, &written));
                EXPECT_EQ(bytes.size(), size);
                FILE* stream = TransientFileRead(file);
                ASSERT_NE(nullptr, stream);
                std::vector<uint8_t> read(bytes.size() + 1);
                EXPECT_EQ(bytes.size(), fread(read.data(), 1, read.size(), stream));
                read.resize(bytes.size());
                EXPECT_EQ(bytes, read);
                StreamClose(stream);
                for (DWORD access : {(DWORD)GENERIC_WRITE, (DWORD)DELETE}) {
                    HANDLE other = CreateFileA(partial.c_str(), access,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                               OPEN_EXISTING, 0, NULL);
                    EXPECT_EQ(INVALID_HANDLE_VALUE, other) << access;
                    if (other != INVALID_HANDLE_VALUE)
                        CloseHandle(other);
                }
                EXPECT_EQ(1, TransientFileUnchanged(file));
                EXPECT_EQ(1, TransientFileSettle(file));
            }
            EXPECT_EQ(1, TransientFileCommit(file, target.c_str()));
            EXPECT_EQ(bytes, ReadBytes(target));
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(partial.c_str()));
        }

    // A size other than the one written fails the seal ahead as it fails the seal.
    TransientFile* file = TransientFileCreateNew((folder + "short~").c_str(), 0, nullptr);
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(1, TransientFileWrite(file, bytes.data(), 1000));
    EXPECT_EQ(0, TransientFileSealAhead(file, 1001));
    TransientFileDiscard(file);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "short~").c_str()));
}

// Files in a row, each one's flush started once the next exists and its commit made after the next is
// written, as the walk over the payload rows does; the last one's flush is left to its commit.
TEST(TransientFile, FlushesOverlapTheNextFile)
{
    std::string folder = ScratchFolder("lists", "overlap");
    const int count = 8;
    TransientFile* files[count];
    for (int i = 0; i < count; i++) {
        files[i] = TransientFileCreateNew((folder + "file" + std::to_string(i) + "~").c_str(), 0, nullptr);
        ASSERT_NE(nullptr, files[i]);
        if (i > 0)
            TransientFileFlushAhead(files[i - 1]);
        std::vector<uint8_t> bytes(5000 + i * 1000, (uint8_t)i);
        ASSERT_EQ(1, TransientFileWrite(files[i], bytes.data(), bytes.size()));
        if (i > 0) {
            EXPECT_EQ(1, TransientFileCommit(files[i - 1], (folder + "file" + std::to_string(i - 1)).c_str()));
        }
        ASSERT_EQ(1, TransientFileSealAhead(files[i], bytes.size()));
    }
    EXPECT_EQ(1, TransientFileCommit(files[count - 1], (folder + "file" + std::to_string(count - 1)).c_str()));
    for (int i = 0; i < count; i++)
        EXPECT_EQ(std::vector<uint8_t>(5000 + i * 1000, (uint8_t)i), ReadBytes(folder + "file" + std::to_string(i)));
}

// The first free temporary name from candidate 0 on, as a rebuild looks for it.
char* ChooseTempName(const char* archivePath, char tempPath[PATH_SIZE])
{
    unsigned number = 0;
    return ChooseTempNameFrom(archivePath, &number, tempPath);
}

TEST(ChooseTempName, SkipsEveryExistingFileOrFolder)
{
    std::string folder = ScratchFolder("lists", "temp");
    char temp[PATH_SIZE];
    EXPECT_EQ(std::string(ChooseTempName((folder + "Maps.zgf").c_str(), temp)), folder + "Maps.tmp");
    EXPECT_EQ(std::string(ChooseTempName((folder + "NoExtension").c_str(), temp)), folder + "NoExtension.tmp");
    WriteText(folder + "Maps.tmp", "keep");
    EXPECT_EQ(std::string(ChooseTempName((folder + "Maps.zgf").c_str(), temp)), folder + "Maps.000");
    CreateDirectoryA((folder + "Maps.000").c_str(), nullptr);
    WriteText(folder + "Maps.001", "");
    EXPECT_EQ(std::string(ChooseTempName((folder + "Maps.zgf").c_str(), temp)), folder + "Maps.002");
    EXPECT_EQ(ReadBytes(folder + "Maps.tmp"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

}   // namespace
