// Random token streams through the product decoder and the plain reference decoder: same result, same bytes.
#include "payload_decoder.h"
#include "payload_format.h"
#include "payload_packer.h"
#include "reference_decoder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

struct Random {
    uint32_t state;
    uint32_t Next(uint32_t below)
    {
        state = state * 1664525u + 1013904223u;
        return (uint32_t)(((uint64_t)(state >> 8) * below) >> 24);
    }
};

int Append(void* sink, const unsigned char* bytes, uint32_t count)
{
    ((std::string*)sink)->append((const char*)bytes, count);
    return 1;
}

struct Blocks {
    std::string bytes;
    std::vector<uint32_t> sizes;
};

int AppendBlock(void* sink, const unsigned char* bytes, uint32_t count)
{
    Blocks* b = (Blocks*)sink;
    b->bytes.append((const char*)bytes, count);
    b->sizes.push_back(count);
    return 1;
}

// Tokens biased towards the ring's edges: short distances, offsets near the position and the ring's
// end, zero lengths, and long fills that reach or pass the buffer's end. Literal bytes are drawn from the
// first alphabet values; longFills is the share of long fills in tenths of a percent.
std::vector<unsigned char> RandomPayload(Random* rnd, uint32_t tokens, uint32_t longFills, uint32_t alphabet,
                                         uint32_t* produced)
{
    std::vector<unsigned char> p(PAYLOAD_HEADER_SIZE, 0);
    uint32_t position = 0;
    uint64_t total = 0;
    for (uint32_t t = 0; t < tokens; t++) {
        uint32_t kind = rnd->Next(1000);
        uint32_t count;
        if (kind < longFills) {
            count = rnd->Next(3) == 0 ? rnd->Next(16384) : 16640 - position - 20 + rnd->Next(40);
            if (count > 16383)
                count = 16383;
            p.push_back((unsigned char)(0x80 | count >> 8));
            p.push_back((unsigned char)count);
            p.push_back((unsigned char)rnd->Next(256));
        } else if (kind < longFills + (1000 - longFills) / 3) {
            count = rnd->Next(64);
            p.push_back((unsigned char)(0xC0 | count));
            for (uint32_t i = 0; i < count; i++)
                p.push_back((unsigned char)rnd->Next(alphabet));
        } else if (kind < longFills + (1000 - longFills) * 4 / 9) {
            count = rnd->Next(64);
            p.push_back((unsigned char)(0x40 | count));
            p.push_back((unsigned char)rnd->Next(256));
        } else {
            uint32_t offset;
            // clang-format off
            switch (rnd->Next(5)) {
            case 0: offset = (position - 1 - rnd->Next(40)) & 16383; break;
            case 1: offset = (position + rnd->Next(40)) & 16383; break;
            case 2: offset = 16383 - rnd->Next(300); break;
            case 3: offset = (position + 16384 - 40 + rnd->Next(80)) & 16383; break;
            default: offset = rnd->Next(16384); break;
            }
            // clang-format on
            count = rnd->Next(4) == 0 ? rnd->Next(17) : rnd->Next(256);
            p.push_back((unsigned char)(offset >> 8));
            p.push_back((unsigned char)offset);
            p.push_back((unsigned char)count);
        }
        total += count;
        position = (uint32_t)((position + count) & 16383);
    }
    *produced = (uint32_t)total;
    return p;
}

void SetSize(std::vector<unsigned char>* p, uint32_t size)
{
    for (int i = 0; i < 4; i++)
        (*p)[PAYLOAD_SIZE_OFFSET + i] = (unsigned char)(size >> (8 * i));
}

TEST(PayloadDecoder, AgreesWithTheReferenceOnRandomStreams)
{
    Random rnd = {12345};
    for (int round = 0; round < 1500; round++) {
        uint32_t produced;
        std::vector<unsigned char> p = RandomPayload(&rnd, 1 + rnd.Next(400), 100, 4, &produced);
        // Exact size, a cut last token, a size past the tokens, and a stream cut short.
        uint32_t size = produced;
        // clang-format off
        switch (round % 4) {
        case 1: size = produced ? rnd.Next(produced + 1) : 0; break;
        case 2: size = produced + 1 + rnd.Next(100); break;
        case 3: p.resize(PAYLOAD_HEADER_SIZE + rnd.Next((uint32_t)p.size() - PAYLOAD_HEADER_SIZE + 1)); break;
        }
        // clang-format on
        SetSize(&p, size);
        SCOPED_TRACE(round);
        std::string expected, actual;
        int expectedOk = ReferenceDecode(p.data(), (uint32_t)p.size(), &expected, (size_t)-1);
        int actualOk = DecodePayload(p.data(), (uint32_t)p.size(), Append, &actual);
        ASSERT_EQ(expectedOk, actualOk);
        if (expectedOk)
            ASSERT_TRUE(expected == actual) << "outputs differ, " << actual.size() << " bytes";
        else
            ASSERT_EQ(0u, expected.compare(0, actual.size(), actual)) << "output before the failure differs";
    }
}

// Tens of thousands of tokens of few long fills: megabytes that lap the ring hundreds of times, so that
// back-references of every distance meet every place of the decoder's blocks; the blocks stay large.
TEST(PayloadDecoder, AgreesWithTheReferenceOnStreamsThatLapTheRingManyTimes)
{
    Random rnd = {4242};
    for (int round = 0; round < 8; round++) {
        uint32_t produced;
        std::vector<unsigned char> p = RandomPayload(&rnd, 20000 + rnd.Next(20000), 3 + round, 256, &produced);
        SetSize(&p, produced - rnd.Next(100));
        SCOPED_TRACE(round);
        ASSERT_GT(produced, 100u * PAYLOAD_RING_SIZE);
        std::string expected;
        Blocks actual;
        ASSERT_EQ(1, ReferenceDecode(p.data(), (uint32_t)p.size(), &expected, (size_t)-1));
        ASSERT_EQ(1, DecodePayload(p.data(), (uint32_t)p.size(), AppendBlock, &actual));
        ASSERT_TRUE(expected == actual.bytes) << "outputs differ, " << actual.bytes.size() << " bytes";
        for (size_t i = 0; i + 1 < actual.sizes.size(); i++)
            EXPECT_GE(actual.sizes[i], 64u * 1024) << "block " << i;
    }
}

std::vector<unsigned char> LoadFile(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    unsigned char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    fclose(f);
    return bytes;
}

// Every payload file of the utility, packed as its build packs them, decodes to itself in both decoders.
TEST(PayloadDecoder, AgreesWithTheReferenceOnEveryRealPayload)
{
    std::vector<std::string> names;
    DIR* dir = opendir(TW_PAYLOAD_DIR);
    ASSERT_NE(nullptr, dir);
    while (struct dirent* entry = readdir(dir)) {
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
            names.push_back(entry->d_name);
    }
    closedir(dir);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> plain = LoadFile(std::string(TW_PAYLOAD_DIR) + "/" + name);
        ASSERT_FALSE(plain.empty());
        PackedPayload packed;
        ASSERT_EQ(1, PackPayload(plain.data(), (uint32_t)plain.size(), &packed));
        std::vector<unsigned char> payload(packed.bytes, packed.bytes + packed.length);
        FreePackedPayload(&packed);
        std::string expected, actual;
        ASSERT_EQ(1, ReferenceDecode(payload.data(), (uint32_t)payload.size(), &expected, (size_t)-1));
        ASSERT_EQ(1, DecodePayload(payload.data(), (uint32_t)payload.size(), Append, &actual));
        EXPECT_TRUE(expected == std::string(plain.begin(), plain.end())) << "the reference differs from the file";
        EXPECT_TRUE(actual == expected) << "outputs differ, " << actual.size() << " bytes";
    }
}

}   // namespace
