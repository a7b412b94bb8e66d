// The window answers through a whole update whose Maps.zgf takes the rebuild seconds: a prober program
// asks it for an answer (WM_NULL through SendMessageTimeout, as the system's hung-window check does) every
// 10 ms from its creation to the completion box. The goal figure comes from tools/bench-update; this test
// holds a generous bound, past which the window is plainly not answering.
#include "e2e_support.h"
#include "release_table.h"
#include "fixtures.h"
#include "release_walks.h"
#include "test_files.h"
#include "zgf_fixture.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string>

static const std::string kRoot = "C:\\tidewar-e2e-responsive";
static const std::string kGame = kRoot + "\\Game\\";
// A copy of the stand-in Notepad of its own: the stand-in records its calls beside itself, and e2e.update
// reads the shared one's record while this test runs.
static const std::string kNotepad = kRoot + "\\notepad";
static const char kDone[] = "Tidewar is now updated!\nTo Exit click on the X in the upper right corner.";

// An old Maps.zgf of `mib` entries of 1 MiB and one of 64 MiB, their data holes: made at once and read
// quickly, while the rebuild writes every byte of its temporary archive.
static bool WriteSparseArchive(const std::string& path, uint32_t mib)
{
    uint32_t count = mib + 1;
    std::string names;
    for (uint32_t i = 0; i < count; i++) {
        char name[16];
        snprintf(name, sizeof name, "Big%05u.zgm", i);
        names.append(name, strlen(name) + 1);
    }
    uint32_t directory = 24 + 16 * count + (uint32_t)names.size();
    std::string block(24 + 16 * count, '\0');
    uint32_t nameAt = 24 + 16 * count, offset = directory;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t size = i < mib ? 1u << 20 : 64u << 20;
        uint32_t entry[4] = {nameAt, size, 1000000000u, offset};
        memcpy(&block[24 + 16 * i], entry, sizeof entry);
        nameAt += 12;
        offset += size;
    }
    uint32_t header[5] = {0x00010001u, offset, count, directory, 24};
    memcpy(&block[0], "ZGFs", 4);
    memcpy(&block[4], header, sizeof header);
    block += names;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    LARGE_INTEGER end;
    end.QuadPart = offset;
    bool made = WriteFile(file, block.data(), (DWORD)block.size(), &written, NULL) && written == block.size()
                && SetFilePointerEx(file, end, NULL, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return made;
}

struct Probe {
    int answers, unanswered;
    double longestMs, lastedMs;
    bool endedAtTheBox;   // not at the window's end
};

static bool ReadProbe(const std::string& path, Probe* probe)
{
    std::string text = FileText(path);
    double at = 0;
    size_t last = text.rfind(" after ");
    return sscanf(text.c_str(), "probe: %d answers, %d unanswered, longest wait %lf ms (%lf ms", &probe->answers,
                  &probe->unanswered, &probe->longestMs, &at)
               == 4
           && last != std::string::npos && sscanf(text.c_str() + last, " after %lf ms", &probe->lastedMs) == 1
           && ((probe->endedAtTheBox = text.find("completion box after") != std::string::npos) || true);
}

class Responsive : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveTree(kRoot);
        ASSERT_TRUE(MakeDirectories(kGame));
        ASSERT_TRUE(MakeDirectories(kNotepad));
        ASSERT_TRUE(CopyFileA((WindowsPathOf(TIDEWAR_STANDIN_NOTEPAD_UNIX) + "\\notepad.exe").c_str(),
                              (kNotepad + "\\notepad.exe").c_str(), FALSE));
    }
    void TearDown() override
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestPublisherKey);
        RemoveTree(kRoot);   // hundreds of megabytes
    }
};

TEST_F(Responsive, TheWindowAnswersThroughTheRebuildOfALargeArchive)
{
    ASSERT_TRUE(SetLobbyRegistration(kGame.c_str(), "Tidewar.exe"));
    ASSERT_TRUE(WriteFileOfSize(kGame + "Tidewar.exe", ReleaseSize("1.0.0")));   // 1.0.0: every row applies
    ASSERT_TRUE(WriteSparseArchive(kGame + "Maps.zgf", 320));
    ASSERT_TRUE(WriteBytes(kGame + "Pics.zgf", DeliveredArchive(kOldPics, kOldEntryTime)));

    // The prober first, so that it sees the window appear.
    std::string probePath = kRoot + "\\probe.txt";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE out = CreateFileA(probePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, out);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION prober;
    std::string command = "\"" + WindowsPathOf(TIDEWAR_WINDOW_PROBER_UNIX) + "\" --timeout 60000";
    ASSERT_TRUE(CreateProcessA(NULL, &command[0], NULL, NULL, TRUE, 0, NULL, NULL, &startup, &prober));
    CloseHandle(out);

    DriverRun* run = RunUtility(kRoot.c_str(), kNotepad.c_str());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(prober.hProcess, 30000));
    CloseHandle(prober.hThread);
    CloseHandle(prober.hProcess);
    ASSERT_GE(run->boxCount, 1);
    EXPECT_STREQ(kDone, run->boxes[run->boxCount - 1].text);
    delete run;

    Probe probe = {};
    ASSERT_TRUE(ReadProbe(probePath, &probe)) << FileText(probePath);
    printf("%s", FileText(probePath).c_str());
    // The run must be long enough to show anything: the rebuild alone writes 384 MiB.
    EXPECT_GT(probe.lastedMs, 1000) << FileText(probePath);
    EXPECT_TRUE(probe.endedAtTheBox);
    EXPECT_EQ(0, probe.unanswered);
    EXPECT_LT(probe.longestMs, 1500) << FileText(probePath);
    // Asked every 10 ms: a window that answered only between rows gets a handful through a long rebuild.
    EXPECT_GT(probe.answers, (int)(probe.lastedMs / 40)) << FileText(probePath);
}
