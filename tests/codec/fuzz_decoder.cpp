// libFuzzer target: arbitrary bytes as a payload. The decoder must stay inside the payload and its
// buffer and give the plain reference decoder's result and bytes.
#include "payload_decoder.h"
#include "reference_decoder.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string>

// Long fills let a few kilobytes of tokens declare tens of megabytes; compare that much at most.
static const size_t outputCap = 1 << 22;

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
    std::string expected;
    int expectedOk = ReferenceDecode(data, (uint32_t)size, &expected, outputCap);
    if (ok != expectedOk || (ok == 0 && PayloadFailure() == 0))
        abort();
    if (actual.count <= outputCap) {
        if (ok && actual.bytes != expected)
            abort();
        if (!ok && expected.compare(0, actual.bytes.size(), actual.bytes) != 0)
            abort();
    }
    return 0;
}
