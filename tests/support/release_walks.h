// Every release that passes the gates, and what its walk of the edition's action table must leave: the log
// lines after the gate lines, the files written (each equal to a payload file), the archives rebuilt and the
// version value; with the old installation the tests lay out first. Shared by the Wine runs of the real
// executable and the host walk over the POSIX twin.
#ifndef TIDEWAR_TESTS_RELEASE_WALKS_H
#define TIDEWAR_TESTS_RELEASE_WALKS_H

#include "zgf_fixture.h"

#include <initializer_list>
#include <ostream>
#include <stdint.h>
#include <string>
#include <utility>
#include <vector>

struct ReleaseCase {
    const char* version;
    uint32_t exeSize;
    const char* edition;
    std::vector<std::string> actionLines;
    std::vector<std::pair<const char*, const char*>> written;   // game file, payload file it must equal
    bool mapsRebuilt;
    bool picsRebuilt;
    const char* versionValue;
};

std::vector<ReleaseCase> ReleaseCases();

// "v1_2_0" for release 1.2.0: a test's name; and the release as a test shows it ("US 1.2.0").
std::string ReleaseTestName(const ReleaseCase& release);
void PrintTo(const ReleaseCase& release, std::ostream* out);

// The lines of each part, one after the other.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts);

enum { MAP_FILE_COUNT = 7, BANNER_COUNT = 5 };
extern const char* const kMapFiles[MAP_FILE_COUNT];   // queued for Maps.zgf, then deleted
extern const char* const kBanners[BANNER_COUNT];      // queued for Pics.zgf, then deleted

// The old archives: one entry to be replaced spelled in another case, others to be carried over; every
// entry with kOldEntryTime.
extern const ArchiveContent kOldMaps;
extern const ArchiveContent kOldPics;
extern const uint32_t kOldEntryTime;

// The content of Maps.zgf and Pics.zgf after the release's walk, the new entries read from the plain payload
// files in payloadDir.
ArchiveContent MapsAfter(const ReleaseCase& release, const std::string& payloadDir);
ArchiveContent PicsAfter(const ReleaseCase& release, const std::string& payloadDir);

#endif
