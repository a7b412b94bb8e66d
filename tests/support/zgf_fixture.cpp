/*
 * Lays out an archive as a 24-byte header, 16-byte entry slots, names and then data, and reads
 * entries back by the same offsets. Both DeliveredArchive forms only choose an order and leave the
 * bytes to BuildArchive. Table order and write order are independent, because each slot holds the
 * offsets of its name and data.
 */
#include "zgf_fixture.h"
#include "zgf_format.h"

#include <algorithm>
#include <string.h>

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t offset)
{
    // Little-endian; at() throws when the field runs past the end. Each byte is widened before its
    // shift, so the top one cannot overflow an int.
    return (uint32_t)bytes.at(offset) | (uint32_t)bytes.at(offset + 1) << 8 | (uint32_t)bytes.at(offset + 2) << 16
           | (uint32_t)bytes.at(offset + 3) << 24;
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes.at(offset + i) = (uint8_t)(value >> (8 * i));
}

std::vector<uint8_t> BuildArchive(const std::vector<TestEntry>& entries, const std::vector<int>& writeOrder,
                                  int spareSlots, int spareNameBytes)
{
    std::vector<int> order = writeOrder;
    if (order.empty()) {
        for (size_t i = 0; i < entries.size(); i++)
            order.push_back((int)i);
    }
    size_t slots = entries.size() + spareSlots;
    size_t nameBytes = spareNameBytes;
    for (const TestEntry& e : entries)
        nameBytes += e.name.size() + 1;
    // Two entries with five-letter names and nothing spare give 24 + 32 + 12 = 68.
    uint32_t directorySize = (uint32_t)(24 + 16 * slots + nameBytes);
    // Zero filling makes the spare slots and spare name bytes, which the loops below never touch.
    std::vector<uint8_t> bytes(directorySize, 0);
    memcpy(bytes.data(), "ZGFs", 4);
    Put32(bytes, 4, 0x00010001);
    Put32(bytes, 12, (uint32_t)entries.size());
    Put32(bytes, 16, directorySize);
    Put32(bytes, 20, 24);
    uint32_t nameOffset = (uint32_t)(24 + 16 * slots);
    for (int i : order) {
        // Entry i keeps slot i whatever the write order; just the offset follows it.
        Put32(bytes, 24 + 16 * i, nameOffset);
        memcpy(bytes.data() + nameOffset, entries[i].name.c_str(), entries[i].name.size() + 1);
        nameOffset += (uint32_t)entries[i].name.size() + 1;
    }
    for (int i : order) {
        Put32(bytes, 24 + 16 * i + 4, (uint32_t)entries[i].data.size());
        Put32(bytes, 24 + 16 * i + 8, entries[i].time);
        // The size before the append is where this entry's data will start.
        Put32(bytes, 24 + 16 * i + 12, (uint32_t)bytes.size());
        bytes.insert(bytes.end(), entries[i].data.begin(), entries[i].data.end());
    }
    // The total is known only once all data is appended.
    Put32(bytes, 8, (uint32_t)bytes.size());
    return bytes;
}

std::vector<uint8_t> DeliveredArchive(std::vector<TestEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const TestEntry& a, const TestEntry& b) {
        return CompareNames(a.name.c_str(), b.name.c_str()) < 0;
    });
    std::vector<int> order;
    // Three entries give 2, 1, 0, so the last name in the table is stored first.
    for (int i = (int)entries.size() - 1; i >= 0; i--)
        order.push_back(i);
    return BuildArchive(entries, order, 0, 0);
}

std::vector<uint8_t> DeliveredArchive(const ArchiveContent& content, uint32_t time)
{
    std::vector<TestEntry> entries;
    for (const auto& item : content)
        entries.push_back({item.first, item.second, time});
    // The map's own order is by bytes; the other form sorts again with CompareNames.
    return DeliveredArchive(entries);
}

TestEntry ReadEntry(const std::vector<uint8_t>& bytes, uint32_t index, uint32_t* offset)
{
    size_t at = 24 + 16 * (size_t)index;
    TestEntry entry;
    // The name runs to its zero byte, while the data below is taken by size and may contain zeros.
    entry.name = reinterpret_cast<const char*>(bytes.data() + Get32(bytes, at));
    uint32_t size = Get32(bytes, at + 4);
    entry.time = Get32(bytes, at + 8);
    uint32_t dataOffset = Get32(bytes, at + 12);
    entry.data.assign(reinterpret_cast<const char*>(bytes.data()) + dataOffset, size);
    if (offset != nullptr)
        *offset = dataOffset;
    return entry;
}
