// Host tests of the ZGF format code: name order, the checks on untrusted directories, the writer's
// rules, and the zgf tool end to end.
#include "archive_check.h"
#include "zgf_fixture.h"
#include "zgf_format.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Reduces a comparison result to -1, 0 or 1, so that the tests rely on its sign and not on its
// magnitude: -5 gives 0 - 1 = -1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(CompareNames, FoldsAsciiLettersOnly)
{
    struct Row {
        const char* a;
        const char* b;
        int order;
    };
    // Several rows hold only if letters fold to lower case. '_' is 95 and '[' is 91, both below
    // 'a' (97) but above 'Z' (90), so folding to upper case would turn the Map_1 and "a[" rows
    // around.
    const Row rows[] = {
        {"Tahoma12.zgFont", "Tahoma12Bold.zgFont", -1},    // '.' before letters
        {"Tahoma20.zgFont", "TNRoman22Bold.zgFont", -1},   // 'a' before 'n' once 'N' folds
        {"Map_1.zgm", "MapA.zgm", -1},                     // '_' between 'Z' and 'a' sorts before every letter
        {"MAPS.zgm", "maps.zgm", 0},
        {"a[", "aZ", -1},
        {"1", "a", -1},
        {".", "0", -1},
        {"{", "z", 1},
        {"~", "Z", 1},
        {"\xE9", "z", 1},       // bytes above 127 after letters, unsigned
        {"\xC9", "\xE9", -1},   // and never folded
        {"Map", "Maps", -1},    // the shorter name first
        {"", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(Sign(CompareNames(row.a, row.b)), row.order);
        // The swapped call must give the opposite sign, since sorting needs both directions to
        // agree; for equal names both are 0.
        EXPECT_EQ(Sign(CompareNames(row.b, row.a)), -row.order);
    }
}

// What OpenArchive decides on a file of these bytes, with the block copied into a buffer of exactly
// directorySize bytes so that the sanitizer sees any read past it.
int LoadStatus(const std::vector<uint8_t>& file, std::vector<uint8_t>* blockOut = nullptr)
{
    // Without this test the memcpy below would read past the end of a file shorter than the
    // header.
    if (file.size() < ZGF_HEADER_SIZE)
        return ZGF_CHECK_SHORT;
    ArchiveHeader header;
    memcpy(&header, file.data(), sizeof header);
    int check = CheckArchiveHeader(&header, file.size());
    if (check != ZGF_CHECK_OK)
        return check;
    unsigned char* block = (unsigned char*)malloc(header.directorySize);
    memcpy(block, file.data(), header.directorySize);
    check = CheckDirectory(block, file.size());
    // The block is handed out even when CheckDirectory refuses it, but blockOut stays untouched
    // when the header is refused, so callers assert ZGF_CHECK_OK before using it.
    if (blockOut != nullptr)
        blockOut->assign(block, block + header.directorySize);
    free(block);
    return check;
}

// The names are already in folded order, so a table built from this list is sorted as it stands.
// With their terminating nulls they take 10, 9 and 13 bytes, and beta.zgm has no data; later tests
// count on these sizes.
std::vector<TestEntry> ThreeEntries()
{
    return {{"Alpha.zgm", "aaaa", 1}, {"beta.zgm", "", 2}, {"Gamma.zgText", std::string(300, 'g'), 3}};
}

TEST(CheckDirectory, AcceptsWhatTheWritersMake)
{
    EXPECT_EQ(LoadStatus(DeliveredArchive(ThreeEntries())), ZGF_CHECK_OK);
    // The data and names are written as Gamma, Alpha, beta while the table keeps its order, with 3
    // spare slots and 7 spare name bytes.
    EXPECT_EQ(LoadStatus(BuildArchive(ThreeEntries(), {2, 0, 1}, 3, 7)), ZGF_CHECK_OK);
    EXPECT_EQ(LoadStatus(BuildArchive({}, {}, 0, 0)), ZGF_CHECK_OK);   // entryCount 0, directorySize 24
    // With its terminating null this name fills 260 bytes, exactly MAX_PATH; the test of 260
    // characters below covers the other side of the limit.
    std::string longest(259, 'n');
    EXPECT_EQ(LoadStatus(DeliveredArchive({{longest, "x", 0}})), ZGF_CHECK_OK);
}

TEST(CheckDirectory, RejectsCraftedFiles)
{
    const std::vector<uint8_t> good = DeliveredArchive(ThreeEntries());
    // Taken from the undamaged file, so that a row can aim at the directory's last byte (d - 1) or
    // just past it (d).
    const uint32_t directorySize = Get32(good, 16);
    struct Row {
        const char* label;
        // The offsets used by the rows: 12 is entryCount, 16 directorySize and 20 entries; the
        // first entry follows with its name at 24, size at 28 and data offset at 36. In the
        // wrapping row 0xFFFFFFF0 + 0x20 comes to 0x10 in 32 bits, so a check that simply added
        // the two would accept it.
        void (*mutate)(std::vector<uint8_t>& bytes, uint32_t directorySize);
        // ZGF_CHECK_SHORT is expected when the file has fewer bytes than the header or
        // directorySize calls for. A file cut later, in the data, counts as ZGF_CHECK_INVALID,
        // like a bad field.
        int expected;
    };
    // clang-format off
    const Row rows[] = {
        {"23 bytes", [](std::vector<uint8_t>& b, uint32_t) { b.resize(23); }, ZGF_CHECK_SHORT},
        {"empty file", [](std::vector<uint8_t>& b, uint32_t) { b.clear(); }, ZGF_CHECK_SHORT},
        {"magic", [](std::vector<uint8_t>& b, uint32_t) { b[3] = 'S'; }, ZGF_CHECK_INVALID},
        {"version", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 4, 0x00010002); }, ZGF_CHECK_INVALID},
        {"directorySize below the header", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 16, 23); },
         ZGF_CHECK_INVALID},
        {"directorySize past the file", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 16, (uint32_t)b.size() + 1); },
         ZGF_CHECK_SHORT},
        {"directorySize huge", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 16, 0xFFFFFFFF); }, ZGF_CHECK_SHORT},
        {"file cut inside the directory", [](std::vector<uint8_t>& b, uint32_t d) { b.resize(d - 1); },
         ZGF_CHECK_SHORT},
        {"entries not 24", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 20, 40); }, ZGF_CHECK_INVALID},
        {"entry table past the block", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 12, 10); }, ZGF_CHECK_INVALID},
        {"entryCount huge", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 12, 0xFFFFFFFF); }, ZGF_CHECK_INVALID},
        {"name offset 0", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 24, 0); }, ZGF_CHECK_INVALID},
        {"name inside the entry table", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 24, 40); }, ZGF_CHECK_INVALID},
        {"name at the block's end", [](std::vector<uint8_t>& b, uint32_t d) { Put32(b, 24, d); }, ZGF_CHECK_INVALID},
        {"name offset huge", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 24, 0xFFFFFFF0); }, ZGF_CHECK_INVALID},
        {"name unterminated", [](std::vector<uint8_t>& b, uint32_t d) { b[d - 1] = 'x'; }, ZGF_CHECK_INVALID},
        {"data past the end", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 28, Get32(b, 28) + 1); },
         ZGF_CHECK_INVALID},
        {"offset + size wraps", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 36, 0xFFFFFFF0); Put32(b, 28, 0x20); },
         ZGF_CHECK_INVALID},
        {"size huge", [](std::vector<uint8_t>& b, uint32_t) { Put32(b, 28, 0xFFFFFFFF); }, ZGF_CHECK_INVALID},
        {"file cut in the data", [](std::vector<uint8_t>& b, uint32_t) { b.pop_back(); }, ZGF_CHECK_INVALID},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row damages its own copy, so no row's result depends on the ones before it.
        std::vector<uint8_t> bytes = good;
        row.mutate(bytes, directorySize);
        EXPECT_EQ(LoadStatus(bytes), row.expected);
    }
}

TEST(CheckDirectory, RejectsNamesLongerThanASearchReports)
{
    // One character more than the longest accepted name: 261 bytes with the null, which the
    // MAX_PATH name field of a Win32 file search cannot hold.
    std::vector<uint8_t> bytes = DeliveredArchive({{std::string(260, 'n'), "x", 0}});
    EXPECT_EQ(LoadStatus(bytes), ZGF_CHECK_INVALID);
}

TEST(Directory, ResolvesNamesAndDataThroughOffsetsInAnyOrder)
{
    // Written as beta, Gamma, Alpha, so the table's order and the order of the bytes differ, and a
    // walk that ignored the offsets would return the wrong name or data.
    std::vector<uint8_t> file = BuildArchive(ThreeEntries(), {1, 2, 0}, 1, 5);
    std::vector<uint8_t> block;
    ASSERT_EQ(LoadStatus(file, &block), ZGF_CHECK_OK);
    const ArchiveEntry* entries = DirectoryEntries(block.data());
    std::vector<TestEntry> expected = ThreeEntries();
    for (int i = 0; i < 3; i++) {
        EXPECT_STREQ(EntryName(block.data(), &entries[i]), expected[i].name.c_str());
        EXPECT_EQ(std::string((const char*)file.data() + entries[i].offset, entries[i].size), expected[i].data);
    }
    // Each name counts with its terminating null, 32 bytes in all; the 5 spare name bytes are not
    // counted.
    EXPECT_EQ(LiveNameBytes(block.data()), 10u + 9u + 13u);

    // A dropped entry leaves every walk and the name count.
    DirectoryEntries(block.data())[1].name = 0;
    // Name offset 0 can mark a dropped entry because it points into the header, where
    // CheckDirectory accepts no name. The entries pointer still refers to the same block, so it
    // sees the change.
    EXPECT_EQ(EntryName(block.data(), &entries[1]), nullptr);
    EXPECT_EQ(LiveNameBytes(block.data()), 10u + 13u);
}

TEST(Directory, SortsEntriesByFoldedName)
{
    std::vector<TestEntry> entries = {
        {"b", "1", 0}, {"Map_1.zgm", "2", 0}, {"A", "3", 0}, {"MapA.zgm", "4", 0}, {"C", "5", 0}};
    std::vector<uint8_t> file = BuildArchive(entries, {}, 0, 0);
    std::vector<uint8_t> block;
    // An unsorted table still loads: the order of the entries is a matter for CheckArchiveRules,
    // not for CheckDirectory.
    ASSERT_EQ(LoadStatus(file, &block), ZGF_CHECK_OK);
    SortDirectoryEntries(block.data());
    const char* expected[] = {"A", "b", "C", "Map_1.zgm", "MapA.zgm"};
    // The data each name had before the sort. If only the name fields moved, slot 0 would show A
    // with b's data, "1" instead of "3".
    const char* data[] = {"3", "1", "5", "2", "4"};
    for (int i = 0; i < 5; i++) {
        const ArchiveEntry* entry = &DirectoryEntries(block.data())[i];
        EXPECT_STREQ(EntryName(block.data(), entry), expected[i]);
        EXPECT_EQ(std::string((const char*)file.data() + entry->offset, entry->size),
                  data[i]);   // fields move together
    }
}

TEST(CheckArchiveRules, AcceptsWrittenForms)
{
    std::vector<TestEntry> sorted = ThreeEntries();
    EXPECT_EQ(ArchiveProblem(DeliveredArchive(sorted)), "");
    EXPECT_EQ(ArchiveProblem(BuildArchive(sorted, {2, 0, 1}, 2, 6)), "");
    EXPECT_EQ(ArchiveProblem(BuildArchive({}, {}, 0, 0)), "");
    // Zero-size entries share the offset of the next written entry.
    EXPECT_EQ(ArchiveProblem(BuildArchive({{"a", "", 0}, {"b", "", 0}, {"c", "x", 0}}, {}, 0, 0)), "");

    std::vector<uint8_t> block;
    std::vector<uint8_t> file = BuildArchive(sorted, {2, 0, 1}, 2, 6);
    ASSERT_EQ(LoadStatus(file, &block), ZGF_CHECK_OK);
    DirectoryRoom room;
    MeasureDirectoryRoom(block.data(), &room);
    // The slots count used and spare ones together, 3 + 2, so the names begin after the 24-byte
    // header and 5 * 16 = 80 bytes of table.
    EXPECT_EQ(room.slots, 5u);
    EXPECT_EQ(room.nameAreaStart, 24u + 80u);
    EXPECT_EQ(room.spareNameBytes, 6u);
}

TEST(CheckArchiveRules, NamesTheBrokenRule)
{
    const std::vector<uint8_t> good = BuildArchive(ThreeEntries(), {2, 0, 1}, 1, 3);
    // The first spare slot is at 24 + 48 = 72, and with that one spare slot the names start at 88.
    const uint32_t slotStart = 24 + 16 * 3;
    const uint32_t nameStart = 24 + 16 * 4;
    struct Row {
        const char* label;
        // Each change is meant to break a single rule. Names are written as Gamma, Alpha, beta, so
        // nameStart + 24 is the 'e' of beta.zgm, and the backslash there leaves the sort order
        // intact. Moving beta's name offset by one gives "eta.zgm", which still sorts between its
        // neighbours. The gap row moves Alpha's offset up by one and cuts its size from 4 to 3, so
        // its end stays put and one byte belongs to no entry.
        void (*mutate)(std::vector<uint8_t>& bytes, uint32_t slotStart, uint32_t nameStart);
        const char* problem;
    };
    // clang-format off
    const Row rows[] = {
        {"totalSize", [](std::vector<uint8_t>& b, uint32_t, uint32_t) { Put32(b, 8, Get32(b, 8) - 1); }, "totalSize"},
        {"order", [](std::vector<uint8_t>& b, uint32_t, uint32_t) { std::swap_ranges(b.begin() + 24, b.begin() + 40, b.begin() + 40); },
         "sorts after"},
        {"spare slot", [](std::vector<uint8_t>& b, uint32_t s, uint32_t) { b[s + 5] = 1; }, "spare slots"},
        {"bytes after the names", [](std::vector<uint8_t>& b, uint32_t, uint32_t) { b[Get32(b, 16) - 1] = 'z'; },
         "behind the last name"},
        {"name not packed", [](std::vector<uint8_t>& b, uint32_t, uint32_t) { Put32(b, 40, Get32(b, 40) + 1); },
         "packed"},
        {"name with a directory", [](std::vector<uint8_t>& b, uint32_t, uint32_t n) { b[n + 24] = '\\'; }, "bare file name"},
        {"data gap", [](std::vector<uint8_t>& b, uint32_t, uint32_t) { Put32(b, 24 + 12, Get32(b, 24 + 12) + 1); Put32(b, 24 + 4, 3); },
         "gap"},
    };
    // clang-format on
    EXPECT_EQ(ArchiveProblem(good), "");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<uint8_t> bytes = good;
        row.mutate(bytes, slotStart, nameStart);
        // Only a fragment of the message is looked for, so the text around it may change; a
        // failing row prints the whole message.
        EXPECT_NE(ArchiveProblem(bytes).find(row.problem), std::string::npos) << ArchiveProblem(bytes);
    }
}

}   // namespace
