// The zgf tool end to end: the delivered form it creates, and what list, check and extract make of
// good and bad archives.
#include "test_files.h"
#include "zgf_fixture.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace {

// Each test gets its own scratch directory, and the built program runs through the shell against
// files in it. Archives come from the tool's own create or from fixture builders that can also
// make bad ones. Results are read back from exit statuses, captured output and extracted files.
class ZgfTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // literal.
        char pattern[] = "/tmp/tw-zgf-tool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { Run("rm -rf '" + dir + "'"); }

    // Decodes the wait status that system returns, so tests compare plain exit codes. A shell that
    // doesn't exit normally gives -1, which no exit code can equal.
    static int Run(const std::string& command)
    {
        int status = system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The arguments go to the shell unquoted so that one string can carry several words; paths in
    // it must therefore have no spaces. Both output streams land in zgf.out, which each call
    // overwrites.
    int Zgf(const std::string& arguments, std::string* output = nullptr)
    {
        std::string out = dir + "/zgf.out";
        // Standard output is redirected first, then standard error is pointed at it; the other
        // order would leave errors out of the file.
        int status = Run(std::string(ZGF_PROGRAM) + " " + arguments + " >'" + out + "' 2>&1");
        if (output != nullptr)
            *output = FileText(out);
        return status;
    }
    // An mtime of 0 leaves the time of writing in place. A failed write ends only this helper, not
    // the test that called it.
    void WriteFile(const std::string& path, const std::string& bytes, long mtime = 0)
    {
        ASSERT_TRUE(WriteText(path, bytes)) << path;
        if (mtime != 0) {
            struct utimbuf times = {mtime, mtime};
            utime(path.c_str(), &times);
        }
    }

    std::string dir;
};

TEST_F(ZgfTool, CreatesTheDeliveredForm)
{
    // 7 is odd, so the pattern runs through all 256 byte values before it repeats, zeros and line
    // ends included.
    std::string big(20000, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (char)(i * 7);
    Run("mkdir -p '" + dir + "/in'");
    WriteFile(dir + "/in/TNRoman22Bold.zgFont", big, 1000000000);
    WriteFile(dir + "/in/Tahoma12.zgFont", "hello", 1000000001);
    WriteFile(dir + "/in/MapA.zgm", "", 1000000002);
    WriteFile(dir + "/in/Map_1.zgm", "xy", 1000000003);
    std::string archive = dir + "/t.zgf";
    // The files are named in exactly the reverse of the expected directory order, so the entries
    // match only if create sorts them.
    ASSERT_EQ(Zgf("create " + archive + " " + dir + "/in/TNRoman22Bold.zgFont " + dir + "/in/Tahoma12.zgFont " + dir
                  + "/in/MapA.zgm " + dir + "/in/Map_1.zgm"),
              0);

    std::vector<uint8_t> bytes = ReadBytes(archive);
    // The header fields are read at fixed offsets below 24, so a shorter file has to stop the test
    // here.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(Get32(bytes, 12), 4u);
    // Each name counts its terminating zero: "Map_1.zgm" is 9 characters and takes 10 bytes.
    uint32_t nameBytes = 10 + 9 + 16 + 21;
    // 24 header bytes, 4 slots of 16 and 56 name bytes make 144, where the data begins.
    EXPECT_EQ(Get32(bytes, 16), 24u + 64u + nameBytes);   // no spare slots, no spare name bytes
    EXPECT_EQ(Get32(bytes, 8), bytes.size());
    // The order ignores case by folding to lower case: '_' (5F) comes before 'a' (61), so Map_1
    // precedes MapA, and "ta" precedes "tn". Plain byte order would swap both pairs.
    const char* names[] = {"Map_1.zgm", "MapA.zgm", "Tahoma12.zgFont", "TNRoman22Bold.zgFont"};
    const std::string data[] = {"xy", "", "hello", big};
    const uint32_t times[] = {1000000003, 1000000002, 1000000001, 1000000000};
    // The largest value lets the first entry pass the comparisons with a previous one.
    uint32_t previousName = 0xFFFFFFFF, previousData = 0xFFFFFFFF;
    for (uint32_t i = 0; i < 4; i++) {
        SCOPED_TRACE(names[i]);
        uint32_t offset;
        TestEntry entry = ReadEntry(bytes, i, &offset);
        EXPECT_EQ(entry.name, names[i]);
        EXPECT_EQ(entry.data, data[i]);
        EXPECT_EQ(entry.time, times[i]);
        // Reverse order: each entry's name and data lie before the previous entry's.
        EXPECT_LT(Get32(bytes, 24 + 16 * i), previousName);
        // Equal offsets are allowed because MapA.zgm is empty and takes no room of its own.
        EXPECT_LE(offset, previousData);
        previousName = Get32(bytes, 24 + 16 * i);
        previousData = offset;
    }
    EXPECT_EQ(Get32(bytes, 24 + 16 * 3), 24u + 64u);   // the last entry's name comes first
    // Likewise the last entry's data starts right where the directory ends.
    EXPECT_EQ(Get32(bytes, 24 + 16 * 3 + 12), Get32(bytes, 16));

    std::string listing;
    EXPECT_EQ(Zgf("check " + archive), 0);
    EXPECT_EQ(Zgf("list " + archive, &listing), 0);
    EXPECT_NE(listing.find("entryCount 4 directorySize 144 slots 4 spareSlots 0"), std::string::npos) << listing;
    EXPECT_NE(listing.find("spareNameBytes 0"), std::string::npos) << listing;
    // 1000000000 seconds is 01:46:40 in UTC, so the listing can't depend on the machine's time
    // zone. 144 is the data offset worked out above.
    EXPECT_NE(listing.find("20000 2001-09-09 01:46:40        144 TNRoman22Bold.zgFont"), std::string::npos) << listing;

    ASSERT_EQ(Zgf("extract " + archive + " " + dir + "/all"), 0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(FileText(dir + "/all/" + names[i]), data[i]) << names[i];
    ASSERT_EQ(Zgf("extract " + archive + " " + dir + "/one tnroman22bold.ZGFONT"), 0);   // names match ignoring case
    // The file is written under the name stored in the archive, not as typed on the command line.
    EXPECT_EQ(FileText(dir + "/one/TNRoman22Bold.zgFont"), big);
    EXPECT_EQ(FileText(dir + "/one/Tahoma12.zgFont"), "<missing>");
    EXPECT_NE(Zgf("extract " + archive + " " + dir + "/none Missing.zgm"), 0);
}

TEST_F(ZgfTool, ReportsBadArchivesWithoutTouchingOutsideFiles)
{
    std::vector<TestEntry> entries = {{"Good.zgm", "good", 0}, {"Second.zgm", "2", 0}};
    std::string output;

    // BuildArchive keeps the given order, so "Second" stands before "Good". list still prints such
    // an archive and returns 0; only check objects.
    std::vector<uint8_t> unsorted = BuildArchive({entries[1], entries[0]}, {}, 0, 0);
    WriteFile(dir + "/unsorted.zgf", std::string(unsorted.begin(), unsorted.end()));
    EXPECT_EQ(Zgf("list " + dir + "/unsorted.zgf"), 0);
    EXPECT_EQ(Zgf("check " + dir + "/unsorted.zgf", &output), 1);
    EXPECT_NE(output.find("sorts after"), std::string::npos) << output;

    std::vector<uint8_t> cut = DeliveredArchive(entries);
    // One missing byte is enough: the archive no longer has the length it was built with.
    cut.pop_back();
    WriteFile(dir + "/cut.zgf", std::string(cut.begin(), cut.end()));
    EXPECT_EQ(Zgf("check " + dir + "/cut.zgf", &output), 1);
    EXPECT_NE(output.find("not a valid ZGF file"), std::string::npos) << output;
    EXPECT_EQ(Zgf("extract " + dir + "/cut.zgf " + dir + "/out"), 1);

    // Extracted into sub/out, this name would resolve to sub/evil.txt. That is still inside the
    // scratch directory, so even a failing run leaves nothing behind.
    std::vector<uint8_t> evil = DeliveredArchive({{"../evil.txt", "boo", 0}, {"ok.txt", "fine", 0}});
    WriteFile(dir + "/evil.zgf", std::string(evil.begin(), evil.end()));
    // sub exists beforehand, so a missing parent directory can't be what keeps evil.txt from
    // appearing.
    Run("mkdir -p '" + dir + "/sub'");
    EXPECT_NE(Zgf("extract " + dir + "/evil.zgf " + dir + "/sub/out", &output), 0);
    EXPECT_EQ(FileText(dir + "/sub/evil.txt"), "<missing>");
    EXPECT_NE(Zgf("check " + dir + "/evil.zgf"), 0);

    EXPECT_EQ(Zgf("list " + dir + "/absent.zgf", &output), 1);
    EXPECT_NE(output.find("can't open " + dir + "/absent.zgf: No such file or directory"), std::string::npos) << output;
    EXPECT_EQ(Zgf("create " + dir + "/new.zgf " + dir + "/absent.txt", &output), 1);
    EXPECT_NE(output.find("can't read " + dir + "/absent.txt: No such file or directory"), std::string::npos) << output;
}

// Help and version on standard output with 0; usage errors on standard error with 2; "-" for the
// archive streams.
TEST_F(ZgfTool, FollowsTheUsualCommandLineConventions)
{
    struct Case {
        const char* arguments;
        int status;
        const char* out;   // expected in standard output
        const char* err;   // expected in standard error
    };
    const Case cases[] = {
        {"--help", 0, "usage: zgf list ARCHIVE", ""},
        {"--version", 0, "zgf 1.3.3\nCopyright (C) 2001 Fernhill Vivozivevuv\n", ""},
        {"", 2, "", "zgf: no command given\nusage: zgf list"},
        {"bogus", 2, "", "zgf: unknown command: bogus\nusage:"},
        {"list", 2, "", "usage: zgf list ARCHIVE"},
        {"extract onlyone", 2, "", "usage: zgf extract"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The streams go to separate files here, which Zgf can't do because it merges them.
        std::string out = dir + "/out", err = dir + "/err";
        EXPECT_EQ(Run(std::string(ZGF_PROGRAM) + " " + c.arguments + " >'" + out + "' 2>'" + err + "'"), c.status);
        std::string outText = FileText(out), errText = FileText(err);
        // An empty expected text is found in any string, so these two lines test only the stream
        // that should speak; the branch below requires the other to be empty.
        EXPECT_NE(outText.find(c.out), std::string::npos) << outText;
        EXPECT_NE(errText.find(c.err), std::string::npos) << errText;
        if (c.status == 0)
            EXPECT_EQ(errText, "");
        else
            EXPECT_EQ(outText, "");
    }

    WriteFile(dir + "/a.zgm", "alpha", 1000000000);
    std::string archive = dir + "/piped.zgf";
    ASSERT_EQ(Run(std::string(ZGF_PROGRAM) + " create - '" + dir + "/a.zgm' >'" + archive + "'"), 0);
    EXPECT_EQ(Zgf("check " + archive), 0);
    // A pipeline's status is that of its last command, so this is the tool's status and not cat's.
    // A pipe can't seek, so the archive has to be readable front to back.
    ASSERT_EQ(Run("cat '" + archive + "' | " + ZGF_PROGRAM + " list - >'" + dir + "/listing'"), 0);
    // The size is right-aligned in ten columns: nine spaces and the 5.
    EXPECT_NE(FileText(dir + "/listing").find("         5 2001-09-09 01:46:40"), std::string::npos);
    ASSERT_EQ(Run("cat '" + archive + "' | " + ZGF_PROGRAM + " check -"), 0);
    ASSERT_EQ(Run("cat '" + archive + "' | " + ZGF_PROGRAM + " extract - '" + dir + "/x'"), 0);
    EXPECT_EQ(FileText(dir + "/x/a.zgm"), "alpha");
}

}   // namespace
