/*
 * Runs the utility through the GUI driver and checks the part of its log that is common to the
 * runs. RunUtility builds the command line from UtilityPath and returns a heap-allocated record of
 * the run, which LogOf and ExpectStartupLines then read. A failed start or a timeout is reported
 * as a test failure, yet the record is still returned.
 */
#include "e2e_support.h"

#include <gtest/gtest.h>
#include <regex>
#include <stdlib.h>
#include <string.h>

std::string UtilityPath()
{
    // The release steps run these tests on the executable they are about to ship.
    const char* chosen = getenv("TIDEWAR_UTILITY_UNDER_TEST");
    // An empty variable counts as unset.
    return WindowsPathOf(chosen != NULL && chosen[0] != '\0' ? chosen : TIDEWAR_UTILITY_UNIX_PATH);
}

std::string BesideTestProgram(const char* name)
{
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof self);
    char* slash = strrchr(self, '\\');
    // Cuts after the last backslash, which stays as the separator for the name.
    if (slash)
        slash[1] = '\0';
    return std::string(self) + name;
}

DriverRun* RunUtility(const char* currentDir, const char* pathPrepend, const char* pathReplace)
{
    DriverRun* run = new DriverRun();
    DriverOptions options = {};
    // The options hold only a pointer into this string, so it must live until the driver returns.
    // The quotes keep a path with blanks in one argument.
    std::string commandLine = "\"" + UtilityPath() + "\"";
    options.commandLine = commandLine.c_str();
    options.currentDir = currentDir;
    options.pathPrepend = pathPrepend;
    options.pathReplace = pathReplace;
    options.timeoutMs = 60000;
    EXPECT_EQ(1, DriveProgramWith(&options, run)) << "cannot start " << commandLine;
    EXPECT_FALSE(run->timedOut);
    return run;
}

std::vector<std::string> LogOf(const DriverRun* run)
{
    return std::vector<std::string>(run->log, run->log + run->logCount);
}

void ExpectStartupLines(const DriverRun* run)
{
    // Fatal, because the lines below index the first three entries.
    ASSERT_GE(run->logCount, 3);
    EXPECT_STRNE("", run->log[0]);
    // "Mmm dd yyyy hh:mm:ss", the day padded with a blank below 10.
    EXPECT_TRUE(
        std::regex_match(run->log[1], std::regex("Update utility: (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                 "[ 123][0-9] [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << run->log[1];
    EXPECT_STREQ("Searching for Tidewar", run->log[2]);
}
