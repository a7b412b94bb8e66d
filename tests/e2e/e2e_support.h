// Shared pieces of the end-to-end tests: the utility under test and a stand-in installation.
#ifndef TIDEWAR_TESTS_E2E_SUPPORT_H
#define TIDEWAR_TESTS_E2E_SUPPORT_H

#include "caller_line.h"
#include "gui_driver.h"
#include "test_folders.h"

#include <string>
#include <vector>

// Windows path of the built TidewarUpdate.exe (reached through Wine's Z: drive), or of the one that the
// environment's TIDEWAR_UTILITY_UNDER_TEST names as a Unix path.
std::string UtilityPath();
// Windows path of a file beside the test program.
std::string BesideTestProgram(const char* name);

// Runs the utility as a player would; the run is owned by the caller (delete it).
DriverRun* RunUtility(const char* currentDir, const char* pathPrepend = nullptr, const char* pathReplace = nullptr);

std::vector<std::string> LogOf(const DriverRun* run);

// Log lines every run starts with: banner, build stamp, search line.
void ExpectStartupLines(const DriverRun* run);
#define EXPECT_STARTUP_LINES(run) AT_CALLER(ExpectStartupLines(run))

#endif
