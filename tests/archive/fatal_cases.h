// The archives that end a rebuild before any temporary file, as one table run by the host tests over the
// twin and by the Wine tests over Win32: each an old archive made bad in one way (or none at all), the
// fatal error it raises and that error's message; and the name pool that overflows once one is open.
#ifndef TIDEWAR_TESTS_ARCHIVE_FATAL_CASES_H
#define TIDEWAR_TESTS_ARCHIVE_FATAL_CASES_H

#include "archive.h"

#include <stdint.h>
#include <string>
#include <vector>

struct BadArchiveCase {
    const char* label;
    // The old archive made bad; null: no archive at all.
    std::vector<uint8_t> (*make)(std::vector<uint8_t> bytes, uint32_t directorySize);
    FatalError error;
    const char* format;   // the message, its one argument the archive's full path
};

extern const BadArchiveCase kBadArchiveCases[];
extern const int kBadArchiveCaseCount;

// The good old archive the cases start from: two entries.
std::vector<uint8_t> GoodOldArchive(void);
// The case's archive bytes (empty for none), and its message for the archive at path.
std::vector<uint8_t> BadArchiveBytes(const BadArchiveCase& row);
std::string BadArchiveMessage(const BadArchiveCase& row, const std::string& path);

// The name pool that overflows while the temporary archive is open: a rebuild's temporary archive opened
// beside folder's Maps.zgf, its directory's 4-byte name pool holding "ABC"; adding "D" to the returned pool
// ends the process with NamePoolFullMessage, the temporary archive deleted.
StringResource* TempArchiveWithFullNamePool(const std::string& folder);
std::string NamePoolFullMessage(const StringResource* pool, const char* name);

#endif
