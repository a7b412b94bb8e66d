// The bad-archive table and the full name pool, compiled into the host and the Wine test programs.
#include "fatal_cases.h"
#include "zgf_fixture.h"

#include <stdio.h>

// Each format takes the archive path as its one argument. The Wine test compares the finished text
// exactly, newline included.
static const char kOpenFails[] = "Can't open %s!\n";
static const char kReadFails[] = "Read Error with %s!\n";
static const char kNotZgf[] = "%s is not a valid ZGF file!\n";

// clang-format off
const BadArchiveCase kBadArchiveCases[] = {
    {"missing", nullptr, FATAL_OPEN, kOpenFails},
    {"10 bytes", [](std::vector<uint8_t> b, uint32_t) { b.resize(10); return b; }, FATAL_READ, kReadFails},
    {"directory past the file", [](std::vector<uint8_t> b, uint32_t d) { b.resize(d - 1); return b; }, FATAL_READ, kReadFails},
    {"magic", [](std::vector<uint8_t> b, uint32_t) { b[0] = 'z'; return b; }, FATAL_NOT_ZGF, kNotZgf},
    {"version", [](std::vector<uint8_t> b, uint32_t) { Put32(b, 4, 0x00020001); return b; }, FATAL_NOT_ZGF, kNotZgf},
    {"directorySize 0", [](std::vector<uint8_t> b, uint32_t) { Put32(b, 16, 0); return b; }, FATAL_NOT_ZGF, kNotZgf},
    {"entries 0", [](std::vector<uint8_t> b, uint32_t) { Put32(b, 20, 0); return b; }, FATAL_NOT_ZGF, kNotZgf},
    {"entry table past the block", [](std::vector<uint8_t> b, uint32_t) { Put32(b, 12, 0x10000000); return b; }, FATAL_NOT_ZGF, kNotZgf},
    {"name past the block", [](std::vector<uint8_t> b, uint32_t d) { Put32(b, 24, d + 2); return b; }, FATAL_NOT_ZGF, kNotZgf},
    {"name unterminated", [](std::vector<uint8_t> b, uint32_t d) { b[d - 1] = 'x'; return b; }, FATAL_NOT_ZGF, kNotZgf},
    {"data past the end", [](std::vector<uint8_t> b, uint32_t) { b.pop_back(); return b; }, FATAL_NOT_ZGF, kNotZgf},
    {"offset + size wraps", [](std::vector<uint8_t> b, uint32_t) { Put32(b, 36, 0xFFFFFFFF); Put32(b, 28, 2); return b; }, FATAL_NOT_ZGF, kNotZgf},
};
// clang-format on
const int kBadArchiveCaseCount = sizeof kBadArchiveCases / sizeof kBadArchiveCases[0];

// Builds the bytes afresh on every call, so a case that damages its copy leaves the next one a
// good archive.
std::vector<uint8_t> GoodOldArchive(void)
{
    return DeliveredArchive({{"Old1.zgm", "first old", 10}, {"Old2.zgm", "second", 20}});
}

std::vector<uint8_t> BadArchiveBytes(const BadArchiveCase& row)
{
    std::vector<uint8_t> good = GoodOldArchive();
    // The directory size is read from the good bytes at offset 16 and handed to the row, so the
    // cuts follow the fixture: resizing to d - 1 leaves the directory one byte short. An empty
    // result stands for no archive, so the caller looks at row.make to decide whether to write a
    // file.
    return row.make != nullptr ? row.make(good, Get32(good, 16)) : std::vector<uint8_t>();
}

std::string BadArchiveMessage(const BadArchiveCase& row, const std::string& path)
{
    char text[1024];
    snprintf(text, sizeof text, row.format, path.c_str());
    return text;
}

StringResource* TempArchiveWithFullNamePool(const std::string& folder)
{
    StringResource* pool = nullptr;
    unsigned char* block = NewArchiveHeader(1, 4, &pool);
    char tempPath[PATH_SIZE];
    CreateTempArchiveBeside((folder + "Maps.zgf").c_str(), block, tempPath);
    CleanupListAdd(tempPath);
    // "ABC" and its terminating zero use all 4 bytes, so even the one-letter "D", which needs 2,
    // cannot fit.
    StringResourceAdd(pool, "ABC");
    return pool;
}

std::string NamePoolFullMessage(const StringResource* pool, const char* name)
{
    char text[256];
    // The text holds the pool's address, so it has to be made in the process that owns the pool:
    // the child writes it to expected.txt before the add that ends it.
    snprintf(text, sizeof text, "No more space in string resource 0x%p! Falied on '%s'!\n", (const void*)pool, name);
    return text;
}
