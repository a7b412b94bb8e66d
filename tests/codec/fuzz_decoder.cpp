// libFuzzer target: arbitrary bytes as a payload. The decoder must stay inside the payload and its
// buffer and give the plain reference decoder's result and bytes.
#include "payload_decoder.h"
#include "reference_decoder.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string>

// Long fills let a few kilobytes of tokens produce tens of megabytes; payloads declaring more than this
// are only decoded, not compared, to keep the runs fast.
static const size_t outputCap = 1 << 20;

struct Capped {
    std::string bytes;
    uint64_t count;
};

static int Keep(void* sink, const unsigned char* bytes, uint32_t count)
{
    Capped* c = (Capped*)sink;
    if (c->bytes.size() + count <= outputCap)
        c->bytes.append((const char*)bytes, count);
    c->count += count;
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    Capped actual;
    actual.count = 0;
    int ok = DecodePayload(data, (uint32_t)size, Keep, &actual);
    uint32_t declared = size >= 16 ? data[12] | data[13] << 8 | data[14] << 16 | (uint32_t)data[15] << 24 : 0;
    if (declared > outputCap) {
        if (ok ? actual.count != declared : PayloadFailure() == 0)
            abort();
        return 0;
    }
    std::string expected;
    int expectedOk = ReferenceDecode(data, (uint32_t)size, &expected, outputCap);
    if (ok != expectedOk || (ok == 0 && PayloadFailure() == 0))
        abort();
    if (ok && actual.bytes != expected)
        abort();
    if (!ok && expected.compare(0, actual.bytes.size(), actual.bytes) != 0)
        abort();
    return 0;
}
