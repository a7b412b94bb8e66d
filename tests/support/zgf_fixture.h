// The tests' one writer of ZGF archive bytes, in any layout the format allows, built field by field so
// that a reader's fault cannot hide in a writer it shares; and the field access to patch and read them.
#ifndef TIDEWAR_TESTS_ZGF_FIXTURE_H
#define TIDEWAR_TESTS_ZGF_FIXTURE_H

#include <map>
#include <stdint.h>
#include <string>
#include <vector>

struct TestEntry {
    std::string name;
    std::string data;
    uint32_t time;
};

typedef std::map<std::string, std::string> ArchiveContent;   // name -> data

// The entries' table in the given order; names and data written in writeOrder (indexes into entries,
// empty: table order), then spareSlots zero slots and spareNameBytes zero name bytes.
std::vector<uint8_t> BuildArchive(const std::vector<TestEntry>& entries, const std::vector<int>& writeOrder,
                                  int spareSlots, int spareNameBytes);

// The form the update delivers whole: entries in name order, names and data in reverse order.
std::vector<uint8_t> DeliveredArchive(std::vector<TestEntry> entries);
// The same of a name -> data map, every entry with the given time.
std::vector<uint8_t> DeliveredArchive(const ArchiveContent& content, uint32_t time);

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t offset);
void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

// Entry i's fields as read from archive bytes; name resolved through its offset.
TestEntry ReadEntry(const std::vector<uint8_t>& bytes, uint32_t index, uint32_t* offset = nullptr);

#endif
