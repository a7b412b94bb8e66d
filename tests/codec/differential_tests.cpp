// Random token streams through the product decoder and the plain reference decoder: same result, same bytes.
#include "payload_decoder.h"
#include "payload_format.h"
#include "reference_decoder.h"

#include <gtest/gtest.h>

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

// Tokens biased towards the ring's edges: short distances, offsets near the position and the ring's
// end, zero lengths, and long fills that reach or pass the buffer's end.
std::vector<unsigned char> RandomPayload(Random* rnd, uint32_t* produced)
{
    std::vector<unsigned char> p(PAYLOAD_HEADER_SIZE, 0);
    uint32_t position = 0;
    uint64_t total = 0;
    uint32_t tokens = 1 + rnd->Next(400);
    for (uint32_t t = 0; t < tokens; t++) {
        uint32_t kind = rnd->Next(10);
        uint32_t count;
        if (kind < 3) {
            count = rnd->Next(64);
            p.push_back((unsigned char)(0xC0 | count));
            for (uint32_t i = 0; i < count; i++)
                p.push_back((unsigned char)rnd->Next(4));
        } else if (kind < 4) {
            count = rnd->Next(64);
            p.push_back((unsigned char)(0x40 | count));
            p.push_back((unsigned char)rnd->Next(256));
        } else if (kind < 5) {
            count = rnd->Next(3) == 0 ? rnd->Next(16384) : 16640 - position - 20 + rnd->Next(40);
            if (count > 16383)
                count = 16383;
            p.push_back((unsigned char)(0x80 | count >> 8));
            p.push_back((unsigned char)count);
            p.push_back((unsigned char)rnd->Next(256));
        } else {
            uint32_t offset;
            switch (rnd->Next(4)) {
            case 0: offset = (position - 1 - rnd->Next(40)) & 16383; break;
            case 1: offset = (position + rnd->Next(40)) & 16383; break;
            case 2: offset = 16383 - rnd->Next(300); break;
            default: offset = rnd->Next(16384); break;
            }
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
        std::vector<unsigned char> p = RandomPayload(&rnd, &produced);
        // Exact size, a cut last token, a size past the tokens, and a stream cut short.
        uint32_t size = produced;
        switch (round % 4) {
        case 1: size = produced ? rnd.Next(produced + 1) : 0; break;
        case 2: size = produced + 1 + rnd.Next(100); break;
        case 3: p.resize(PAYLOAD_HEADER_SIZE + rnd.Next((uint32_t)p.size() - PAYLOAD_HEADER_SIZE + 1)); break;
        }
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

} // namespace
