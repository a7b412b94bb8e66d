// The packer's output must decode to its input: empty, tiny, repetitive, random and real PE files.
#include "payload_decoder.h"
#include "payload_format.h"
#include "payload_packer.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

int Append(void* sink, const unsigned char* bytes, uint32_t count)
{
    ((Bytes*)sink)->insert(((Bytes*)sink)->end(), bytes, bytes + count);
    return 1;
}

// Packs, checks the header, decodes independently of the packer's own check; returns the packed size.
size_t RoundTrip(const Bytes& input)
{
    PackedPayload packed;
    EXPECT_EQ(1, PackPayload(input.data(), (uint32_t)input.size(), &packed));
    if (packed.bytes == nullptr)
        return 0;
    EXPECT_EQ(0, memcmp(packed.bytes, PAYLOAD_SIGNATURE "\x00\x01\xA5\0\0\0\0", 12));
    uint32_t declared = packed.bytes[12] | packed.bytes[13] << 8 | packed.bytes[14] << 16
                        | (uint32_t)packed.bytes[15] << 24;
    EXPECT_EQ(input.size(), declared);
    Bytes exact(packed.bytes, packed.bytes + packed.length);
    size_t length = packed.length;
    FreePackedPayload(&packed);
    Bytes out;
    EXPECT_EQ(1, DecodePayload(exact.data(), (uint32_t)exact.size(), Append, &out));
    EXPECT_TRUE(out == input) << "decoded " << out.size() << " of " << input.size() << " bytes, or different ones";
    return length;
}

Bytes Random(size_t n, uint32_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        b[i] = (unsigned char)(seed >> 16);
    }
    return b;
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

TEST(PackRoundTrip, EmptyAndTiny)
{
    EXPECT_EQ((size_t)PAYLOAD_HEADER_SIZE, RoundTrip(Bytes{}));
    for (const char* s : {"a", "ab", "abc", "aaaa", "abcabcabc"}) {
        SCOPED_TRACE(s);
        RoundTrip(Text(s));
    }
}

TEST(PackRoundTrip, RepetitiveInputsPackSmall)
{
    // One megabyte of one byte is long fills only: three bytes per fill.
    EXPECT_LT(RoundTrip(Bytes(1 << 20, 0)), 32u + 3u * 70u);
    EXPECT_LT(RoundTrip(Bytes(1 << 20, 0x5A)), 32u + 3u * 70u);
    Bytes pattern;
    for (int i = 0; i < 200000; i++)
        pattern.push_back("abcdefg"[i % 7]);
    EXPECT_LT(RoundTrip(pattern), 32u + 3000u);
}

TEST(PackRoundTrip, RandomInputCostsLittleMoreThanItsSize)
{
    const Bytes input = Random(300000, 7);
    size_t packed = RoundTrip(input);
    EXPECT_LE(packed, 32 + input.size() + input.size() / 63 + 1);
}

// Blocks repeated at distances around the ring's size and near the ring's start, where a copy whose
// source runs through the mirror must not be allowed to read what it writes; runs cross the ring's end.
TEST(PackRoundTrip, RingEdgesAndManyLaps)
{
    Bytes input;
    const Bytes block = Random(700, 11);
    for (int lap = 0; lap < 60; lap++) {
        Bytes noise = Random(16384 - 700 - 300 + (lap % 5) - 2, 100 + lap);
        input.insert(input.end(), block.begin(), block.end());
        input.insert(input.end(), noise.begin(), noise.end());
        input.insert(input.end(), 300 + lap * 7, (unsigned char)lap);
    }
    for (int i = 0; i < 100000; i++)
        input.push_back((unsigned char)("xyz"[i % 3] + (i / 5000)));
    size_t packed = RoundTrip(input);
    EXPECT_LT(packed, input.size() * 9 / 10);
}

TEST(PackRoundTrip, RealPeFiles)
{
    const char* names[] = {"notepad.exe", "ws2_32.dll", "dplayx.dll"};
    int found = 0;
    for (const char* name : names) {
        std::string path = std::string(TW_PE_DIR) + "/" + name;
        FILE* f = fopen(path.c_str(), "rb");
        if (f == nullptr)
            continue;
        Bytes input;
        unsigned char chunk[65536];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
            input.insert(input.end(), chunk, chunk + got);
        fclose(f);
        found++;
        SCOPED_TRACE(name);
        size_t packed = RoundTrip(input);
        EXPECT_LT(packed, input.size() * 3 / 4);
    }
    if (found == 0)
        GTEST_SKIP() << "no PE files in " << TW_PE_DIR;
}

}   // namespace
