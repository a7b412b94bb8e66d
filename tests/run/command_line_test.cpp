// The switches of the command line: how arguments are split, which switches are known, and what makes a
// usage error. Native, under the sanitizers.
#include "command_line.h"
#include "run_outcome.h"

#include <gtest/gtest.h>
#include <set>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

static std::vector<std::string> Split(const char* line)
{
    std::vector<std::string> arguments;
    char argument[64];
    int truncated = 0;
    const char* cursor = line;
    while (NextArgument(&cursor, argument, sizeof argument, &truncated))
        arguments.push_back(argument);
    return arguments;
}

TEST(CommandLine, ArgumentsSplitAsTheRuntimeSplitsArgv)
{
    struct Case {
        const char* line;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"/log \"C:\\My Logs\\run.log\" /quiet", {"/log", "C:\\My Logs\\run.log", "/quiet"}},
        {"/log:\"C:\\My Logs\\run.log\"", {"/log:C:\\My Logs\\run.log"}},
        {"C:\\Games\\ x", {"C:\\Games\\", "x"}},         // backslashes before no quote stay
        {"\"C:\\Games\\\\\" x", {"C:\\Games\\", "x"}},   // 2n before a quote: n, and the quote ends
        {"a\\\"b c", {"a\"b", "c"}},                     // 2n+1: n and a literal quote
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"\"a\"\"b\" c", {"a\"b", "c"}},   // "" inside quotes
        {"\"unterminated arg", {"unterminated arg"}},
        {"x\"\"y", {"xy"}},   // an empty quoted part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.arguments, Split(c.line));
    }
}

TEST(CommandLine, ProgramNameIsSkippedWithoutEscapes)
{
    EXPECT_STREQ("/quiet", SkipProgramName("\"C:\\Program Files\\Tidewar\\TidewarUpdate.exe\" /quiet"));
    EXPECT_STREQ("/quiet /log x", SkipProgramName("TidewarUpdate.exe  /quiet /log x"));
    EXPECT_STREQ("/quiet", SkipProgramName("\"C:\\a b\\\"/quiet"));   // a backslash ends the name, it escapes nothing
    EXPECT_STREQ("", SkipProgramName("TidewarUpdate.exe"));
    EXPECT_STREQ("", SkipProgramName(""));
}

TEST(CommandLine, OverlongArgumentIsCutAndSaysSo)
{
    char argument[8];
    int truncated = 0;
    const char* cursor = "abcdefghij next";
    ASSERT_EQ(1, NextArgument(&cursor, argument, sizeof argument, &truncated));
    EXPECT_STREQ("abcdefg", argument);
    EXPECT_EQ(1, truncated);
    ASSERT_EQ(1, NextArgument(&cursor, argument, sizeof argument, &truncated));
    EXPECT_STREQ("next", argument);
    EXPECT_EQ(0, truncated);
}

TEST(CommandLine, KnownSwitches)
{
    struct Case {
        const char* arguments;
        int anySwitch, quiet, passive, help;
        const char* logPath;
    };
    // clang-format off
    const Case cases[] = {
        {"",                              0, 0, 0, 0, ""},
        {"ReadMe.txt C:\\dropped.zgf",    0, 0, 0, 0, ""},   // a file dropped on the icon changes nothing
        {"/quiet",                        1, 1, 0, 0, ""},
        {"-QUIET",                        1, 1, 0, 0, ""},
        {"/S",                            1, 1, 0, 0, ""},
        {"/s",                            1, 1, 0, 0, ""},
        {"/VERYSILENT",                   1, 1, 0, 0, ""},
        {"-VerySilent",                   1, 1, 0, 0, ""},
        {"/passive",                      1, 0, 1, 0, ""},
        {"/Passive /quiet",               1, 1, 1, 0, ""},
        {"/SUPPRESSMSGBOXES",             1, 0, 1, 0, ""},
        {"/VERYSILENT /SUPPRESSMSGBOXES", 1, 1, 1, 0, ""},   // the usual pair of unattended installs
        {"/qn",                           1, 1, 0, 0, ""},   // copied from msiexec lines
        {"/QN /norestart",                1, 1, 0, 0, ""},
        {"/qb",                           1, 0, 1, 0, ""},
        {"/SILENT",                       1, 0, 1, 0, ""},
        {"/quiet /NoRestart",             1, 1, 0, 0, ""},
        {"-norestart",                    1, 0, 0, 0, ""},   // a switch: the exit code tells the outcome
        {"/?",                            1, 0, 0, 1, ""},
        {"-help",                         1, 0, 0, 1, ""},
        {"/HELP",                         1, 0, 0, 1, ""},
        {"/log run.log",                  1, 0, 0, 0, "run.log"},
        {"/log:run.log",                  1, 0, 0, 0, "run.log"},
        {"/LOG=C:\\Logs\\run.log",        1, 0, 0, 0, "C:\\Logs\\run.log"},
        {"/log:C:\\Logs\\run.log",        1, 0, 0, 0, "C:\\Logs\\run.log"},   // the drive's colon is the path's
        {"/log \"C:\\My Logs\\a.log\" /quiet", 1, 1, 0, 0, "C:\\My Logs\\a.log"},
        {"/log /quiet",                   1, 0, 0, 0, "/quiet"},   // the argument after /log is its file
        {"/log:\xc3\xa5r.log",            1, 0, 0, 0, "\xc3\xa5r.log"},   // UTF-8 passes through
        {"dropped.txt /passive",          1, 0, 1, 0, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        RunOptions options;
        EXPECT_EQ(1, ParseRunOptions(c.arguments, &options));
        EXPECT_EQ(0, options.usageError);
        EXPECT_EQ(c.anySwitch, options.anySwitch);
        EXPECT_EQ(c.quiet, options.quiet);
        EXPECT_EQ(c.passive, options.passive);
        EXPECT_EQ(c.help, options.help);
        EXPECT_STREQ(c.logPath, options.logPath);
    }
}

TEST(CommandLine, UsageErrors)
{
    std::string longPath = "/log:C:\\" + std::string(RUN_LOG_PATH_SIZE, 'x');
    struct Case {
        std::string arguments;
        int kind;
        std::string badSwitch;
    };
    const Case cases[] = {
        {"/REBOOT", USAGE_UNKNOWN_SWITCH, "/REBOOT"},
        {"/norestart:1", USAGE_UNKNOWN_SWITCH, "/norestart:1"},
        {"/q", USAGE_UNKNOWN_SWITCH, "/q"},
        {"/quiet /bogus /other", USAGE_UNKNOWN_SWITCH, "/bogus"},   // the first one is named
        {"/quiet:1", USAGE_UNKNOWN_SWITCH, "/quiet:1"},
        {"/", USAGE_UNKNOWN_SWITCH, "/"},
        {"-", USAGE_UNKNOWN_SWITCH, "-"},
        {"--quiet", USAGE_UNKNOWN_SWITCH, "--quiet"},
        {"/qu", USAGE_UNKNOWN_SWITCH, "/qu"},
        {"/log", USAGE_NO_LOG_FILE, "/log"},
        {"/quiet /log   ", USAGE_NO_LOG_FILE, "/log"},
        {"/log:", USAGE_NO_LOG_FILE, "/log:"},
        {"/log=\"\"", USAGE_NO_LOG_FILE, "/log="},
        {longPath, USAGE_NO_LOG_FILE, longPath.substr(0, RUN_BAD_SWITCH_SIZE - 1)},   // never cut to fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.substr(0, 40));
        RunOptions options;
        EXPECT_EQ(0, ParseRunOptions(c.arguments.c_str(), &options));
        EXPECT_EQ(c.kind, options.usageError);
        EXPECT_EQ(1, options.anySwitch);
        EXPECT_EQ(c.badSwitch, options.badSwitch);
        EXPECT_STREQ("", options.logPath);
    }
}

// Which of two log files was meant is not known: a usage error naming the second; the first, which the run
// would have written, records it.
TEST(CommandLine, LogGivenTwiceIsAUsageError)
{
    for (const char* arguments : {"/log a.log /log b.log", "/log:a.log /quiet /log=b.log", "/log a.log /LOG:b.log"}) {
        SCOPED_TRACE(arguments);
        RunOptions options;
        EXPECT_EQ(0, ParseRunOptions(arguments, &options));
        EXPECT_EQ(USAGE_LOG_TWICE, options.usageError);
        EXPECT_STREQ("b.log", options.badSwitch);
        EXPECT_STREQ("a.log", options.logPath);
    }
}

// Scripts tell the outcomes apart by these codes: success is 0, each failure has a code of its own, and
// none is one of the archive code's fatal codes.
TEST(RunOutcome, ExitCodesStayClearOfTheFatalCodes)
{
    const std::set<int> fatal = {4, 5, 6, 10, 12, 13, 14, 15, 16};
    std::set<int> failureCodes;
    for (int outcome = 0; outcome < OUTCOME_COUNT; outcome++) {
        int code = OutcomeExitCode((RunOutcome)outcome);
        SCOPED_TRACE(OutcomeWords((RunOutcome)outcome));
        EXPECT_EQ(0u, fatal.count(code));
        bool success = outcome == OUTCOME_UPDATED || outcome == OUTCOME_UP_TO_DATE || outcome == OUTCOME_HELP;
        EXPECT_EQ(success, code == 0);
        // The running game is one of the causes of a file that cannot be written.
        if (!success && outcome != OUTCOME_GAME_RUNNING)
            EXPECT_TRUE(failureCodes.insert(code).second) << "code " << code << " used twice";
    }
    EXPECT_EQ(OutcomeExitCode(OUTCOME_WRITE_FAILED), OutcomeExitCode(OUTCOME_GAME_RUNNING));
}

// The deployment guide's table of exit codes is the one administrators read: it lists exactly the codes of
// the outcomes.
TEST(RunOutcome, DeploymentGuideListsEveryExitCode)
{
    FILE* readme = fopen(TIDEWAR_DEPLOYING_GUIDE, "rb");
    ASSERT_NE(nullptr, readme);
    std::set<int> listed;
    char line[1024];
    bool inTable = false;
    while (fgets(line, sizeof line, readme)) {
        if (strncmp(line, "| exit code | outcome |", 23) == 0) {
            inTable = true;
        } else if (inTable && line[0] != '|') {
            break;
        } else if (inTable && line[2] >= '0' && line[2] <= '9') {
            std::string cell(line + 2, strcspn(line + 2, "|"));
            if (cell.find(',') == std::string::npos)   // the row of the archive code's fatal codes ("4, 5, ...") aside
                listed.insert(atoi(cell.c_str()));
        }
    }
    fclose(readme);
    std::set<int> codes;
    for (int outcome = 0; outcome < OUTCOME_COUNT; outcome++)
        codes.insert(OutcomeExitCode((RunOutcome)outcome));
    EXPECT_EQ(codes, listed);
}
