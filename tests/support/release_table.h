// The known releases as payloads/releases.txt states them, for every test that needs a release or its size.
#ifndef TIDEWAR_TESTS_RELEASE_TABLE_H
#define TIDEWAR_TESTS_RELEASE_TABLE_H

#include <stdint.h>
#include <string>
#include <vector>

struct KnownReleaseRow {
    std::string release;   // "1.2.0"
    uint32_t size;         // of its Tidewar.exe
    std::string edition;   // "US" or "International"
    std::string gates;     // "pass", "installed" or "older"
    int makes;             // the payload id of its executable when this update makes it; else 0
};

// Every row of payloads/releases.txt, in its order; aborts when the table cannot be read.
const std::vector<KnownReleaseRow>& KnownReleaseRows();
// The row of a release, or null.
const KnownReleaseRow* FindKnownRelease(const std::string& release);
// The row of the release whose executable has this size, or null.
const KnownReleaseRow* FindKnownReleaseBySize(uint32_t size);
// The size of a known release's executable; aborts for a release the table does not know.
uint32_t ReleaseSize(const std::string& release);

#endif
