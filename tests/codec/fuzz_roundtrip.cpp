// libFuzzer target: arbitrary bytes through the packer and back through the decoder.
#include "payload_decoder.h"
#include "payload_packer.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

struct Compared {
    const uint8_t* expected;
    size_t size;
    size_t done;
};

static int Compare(void* sink, const unsigned char* bytes, uint32_t count)
{
    Compared* c = (Compared*)sink;
    // Subtracting keeps the length check free of overflow, since done never exceeds size. Aborting
    // here stops the run at the first wrong chunk.
    if (count > c->size - c->done || memcmp(bytes, c->expected + c->done, count) != 0)
        abort();
    c->done += count;
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    PackedPayload packed;
    if (!PackPayload(data, (uint32_t)size, &packed))
        abort();
    Compared c = {data, size, 0};
    // Compare has already matched the bytes that arrived, so the total only has to catch a decoder
    // that reports success after delivering too few.
    if (!DecodePayload(packed.bytes, packed.length, Compare, &c) || c.done != size)
        abort();
    FreePackedPayload(&packed);
    return 0;
}
