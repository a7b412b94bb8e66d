// Hand-made token streams through the decoder: the ring, the mirror, fills, cut tokens and damaged input.
#include "payload_decoder.h"
#include "payload_format.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes Payload(uint32_t decodedSize, const Bytes& tokens)
{
    Bytes p(PAYLOAD_HEADER_SIZE, 0);
    p[PAYLOAD_SIZE_OFFSET] = (unsigned char)decodedSize;
    p[PAYLOAD_SIZE_OFFSET + 1] = (unsigned char)(decodedSize >> 8);
    p[PAYLOAD_SIZE_OFFSET + 2] = (unsigned char)(decodedSize >> 16);
    p[PAYLOAD_SIZE_OFFSET + 3] = (unsigned char)(decodedSize >> 24);
    p.insert(p.end(), tokens.begin(), tokens.end());
    return p;
}

Bytes Literals(const std::string& s)
{
    Bytes t;
    t.push_back((unsigned char)(0xC0 | s.size()));
    t.insert(t.end(), s.begin(), s.end());
    return t;
}

Bytes LongFill(uint32_t count, unsigned char fill)
{
    return Bytes{(unsigned char)(0x80 | count >> 8), (unsigned char)count, fill};
}

Bytes Copy(uint32_t offset, uint32_t count)
{
    return Bytes{(unsigned char)(offset >> 8), (unsigned char)offset, (unsigned char)count};
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct Collected {
    std::string bytes;
    int writes = 0;
    size_t refuseAfter = (size_t)-1;   // refuse a write that would pass this many bytes
};

int Collect(void* sink, const unsigned char* bytes, uint32_t count)
{
    Collected* c = (Collected*)sink;
    if (c->bytes.size() + count > c->refuseAfter)
        return 0;
    c->bytes.append((const char*)bytes, count);
    c->writes++;
    return 1;
}

// Decodes from an exact-size heap copy so that the sanitizer sees any read past the payload.
int Decode(const Bytes& payload, std::string* out, int* writes = nullptr)
{
    unsigned char* exact = new unsigned char[payload.size() ? payload.size() : 1];
    std::copy(payload.begin(), payload.end(), exact);
    Collected c;
    int ok = DecodePayload(exact, (uint32_t)payload.size(), Collect, &c);
    delete[] exact;
    *out = c.bytes;
    if (writes)
        *writes = c.writes;
    return ok;
}

struct TokenCase {
    const char* name;
    uint32_t decodedSize;
    Bytes tokens;
    std::string expected;
};

std::string Rep(size_t n, char c)
{
    return std::string(n, c);
}

TEST(PayloadDecoder, TokenStreams)
{
    // clang-format off
    const TokenCase cases[] = {
        {"decoded size 0 reads no token", 0, Bytes{0xFF}, ""},
        {"cut last token, rest ignored", 5, Join({Literals("ABCDEFGH"), Bytes{0xFF}}), "ABCDE"},
        {"zero-length token of each kind", 2,
         Join({Bytes{0xC0}, Bytes{0x40, 'q'}, Bytes{0x80, 0x00, 'q'}, Bytes{0x00, 0x05, 0x00}, Literals("ok")}), "ok"},
        {"short fill", 5, Bytes{0x45, 'z'}, "zzzzz"},
        {"long fill 81 2C 41 gives 300 bytes", 300, Bytes{0x81, 0x2C, 0x41}, Rep(300, 'A')},
        {"copy of unwritten ring bytes gives zeros", 6, Join({Literals("ab"), Copy(0x1000, 4)}), std::string("ab\0\0\0\0", 6)},
        {"copy from offset P-1 repeats one byte", 7, Join({Literals("xy"), Copy(1, 5)}), "xyyyyyy"},
        {"copy from offset P-d repeats d bytes", 11, Join({Literals("abc"), Copy(0, 8)}), "abcabcabcab"},
        {"copy from P-d with d of 9 repeats 9 bytes", 9 + 20,
         Join({Literals("123456789"), Copy(0, 20)}), "123456789" "123456789" "123456789" "12"},
        {"copy with offset P outputs the ring bytes already there", 7, Join({Literals("abc"), Copy(3, 4)}),
         std::string("abc\0\0\0\0", 7)},
        {"offset P after a lap outputs the bytes of a lap ago", 16388,
         Join({Literals("abcd"), LongFill(16380, 'Q'), Copy(0, 4)}), "abcd" + Rep(16380, 'Q') + "abcd"},
        // The literals run from 16380 to 16390: "456789" lands at ring 0..5, "xy" at 6..7.
        {"token past the ring's end and the position after it", 16380 + 10 + 2 + 3 + 6,
         Join({LongFill(16380, 'A'), Literals("0123456789"), Literals("xy"), Copy(5, 3), Copy(0, 6)}),
         Rep(16380, 'A') + "0123456789" + "xy" + "9xy" + "456789"},
        // Ring 0..1 hold "ST" when the copy at P 0 reads 16382.. : its tail comes from the mirror as it
        // stood, not from the "YZ" it has just written; the next copy sees the refreshed mirror.
        {"source crossing the ring's end written at its start", 2 + 16380 + 2 + 4 + 3,
         Join({Literals("ST"), LongFill(16380, 'B'), Literals("YZ"), Copy(16382, 4), Copy(16383, 3)}),
         "ST" + Rep(16380, 'B') + "YZ" + "YZST" + "ZYZ"},
        {"source ahead of the destination is read before it is overwritten", 16384 + 6,
         Join({Literals("abcdefgh"), LongFill(16376, '.'), Copy(2, 6)}), "abcdefgh" + Rep(16376, '.') + "cdefgh"},
        // At P 16000 a fill of 16383 would pass the buffer: it continues at the ring's start and leaves
        // ring byte 15999 as it was, which the copy with offset P then shows.
        {"long fill past the buffer goes around the ring", 16000 + 16383 + 1,
         Join({LongFill(16000, 'x'), LongFill(16383, 'w'), Copy(15999, 1)}), Rep(16000, 'x') + Rep(16383, 'w') + "x"},
        {"long fill past the buffer cut short", 16000 + 700,
         Join({LongFill(16000, 'x'), LongFill(16383, 'w')}), Rep(16000, 'x') + Rep(700, 'w')},
        {"trailing bytes after the last token are ignored", 3, Join({Literals("abc"), Bytes{0x3F}}), "abc"},
    };
    // clang-format on
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(1, Decode(Payload(c.decodedSize, c.tokens), &out));
        EXPECT_EQ(PD_FAIL_NONE, PayloadFailure());
        EXPECT_EQ(c.expected, out);
    }
}

TEST(PayloadDecoder, TokenPastTheRingEndReachesTheStreamInOneWrite)
{
    std::string out;
    int writes = 0;
    ASSERT_EQ(1, Decode(Payload(16390, Join({LongFill(16380, 'A'), Literals("0123456789")})), &out, &writes));
    EXPECT_EQ(Rep(16380, 'A') + "0123456789", out);
    EXPECT_EQ(1, writes);
}

// Every cut of a payload that uses each kind of token, the header included, must fail cleanly.
TEST(PayloadDecoder, TruncatedPayloadsFailWithoutReadingPastTheEnd)
{
    const Bytes full =
        Payload(3 + 4 + 300 + 5, Join({Literals("abc"), Bytes{0x44, 'f'}, LongFill(300, 'L'), Copy(1, 5)}));
    std::string whole;
    ASSERT_EQ(1, Decode(full, &whole));
    for (size_t cut = 0; cut < full.size(); cut++) {
        SCOPED_TRACE(cut);
        std::string out;
        EXPECT_EQ(0, Decode(Bytes(full.begin(), full.begin() + cut), &out));
        EXPECT_EQ(cut < PAYLOAD_HEADER_SIZE ? PD_FAIL_SHORT_HEADER : PD_FAIL_TRUNCATED, PayloadFailure());
        EXPECT_EQ(0u, whole.compare(0, out.size(), out));   // whatever came out is the right prefix
    }
}

TEST(PayloadDecoder, DecodedSizeBeyondTheTokensFails)
{
    std::string out;
    EXPECT_EQ(0, Decode(Payload(4, Literals("abc")), &out));
    EXPECT_EQ(PD_FAIL_TRUNCATED, PayloadFailure());
    EXPECT_EQ(0, Decode(Payload(0xFFFFFFFFu, Bytes{}), &out));
    EXPECT_EQ(PD_FAIL_TRUNCATED, PayloadFailure());
}

TEST(PayloadDecoder, TwoPayloadsInARowDecodeAsIfAlone)
{
    // The first leaves a cut token pending and its bytes in the ring; the second reads ring bytes it
    // never wrote, which must be zeros again.
    const Bytes first = Payload(5, Join({Literals("ABCDEFGH"), Copy(0, 200)}));
    const Bytes second = Payload(8, Join({Literals("zz"), Copy(2, 6)}));
    std::string alone, afterFirst, firstOut;
    ASSERT_EQ(1, Decode(second, &alone));
    ASSERT_EQ(1, Decode(first, &firstOut));
    ASSERT_EQ(1, Decode(second, &afterFirst));
    EXPECT_EQ(std::string("zz\0\0\0\0\0\0", 8), alone);
    EXPECT_EQ(alone, afterFirst);
}

TEST(PayloadDecoder, RefusedWriteIsReportedAsFailure)
{
    unsigned char payload[PAYLOAD_HEADER_SIZE + 3] = {0};
    payload[PAYLOAD_SIZE_OFFSET] = 100;
    payload[PAYLOAD_HEADER_SIZE] = 0x80;
    payload[PAYLOAD_HEADER_SIZE + 1] = 100;
    payload[PAYLOAD_HEADER_SIZE + 2] = 'r';
    Collected c;
    c.refuseAfter = 99;
    EXPECT_EQ(0, DecodePayload(payload, sizeof payload, Collect, &c));
    EXPECT_EQ(PD_FAIL_WRITE, PayloadFailure());
}

TEST(DecompressPayload, WritesTheDecodedBytesToTheStream)
{
    const Bytes p = Payload(9, Join({Literals("hello"), Bytes{0x44, '!'}}));
    FILE* f = tmpfile();
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(1, DecompressPayload(p.data(), (uint32_t)p.size(), f));
    EXPECT_EQ(9, ftell(f));
    rewind(f);
    char back[16] = {0};
    EXPECT_EQ(9u, fread(back, 1, sizeof back, f));
    EXPECT_STREQ("hello!!!!", back);
    fclose(f);
}

TEST(DecompressPayload, FailedWriteAndShortPayloadFail)
{
    const Bytes p = Payload(5, Literals("hello"));
    char path[] = "/tmp/codec-readonly-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* readOnly = fopen(path, "rb");   // every fwrite to it fails
    ASSERT_NE(nullptr, readOnly);
    EXPECT_EQ(0, DecompressPayload(p.data(), (uint32_t)p.size(), readOnly));
    EXPECT_EQ(PD_FAIL_WRITE, PayloadFailure());
    fclose(readOnly);
    close(fd);
    remove(path);

    FILE* f = tmpfile();
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0, DecompressPayload(p.data(), PAYLOAD_HEADER_SIZE - 1, f));
    EXPECT_EQ(PD_FAIL_SHORT_HEADER, PayloadFailure());
    EXPECT_EQ(0, ftell(f));
    fclose(f);
}

}   // namespace
