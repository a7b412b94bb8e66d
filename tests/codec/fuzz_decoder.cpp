// libFuzzer target: arbitrary bytes as a payload. The decoder must stay inside the payload and its
// buffer, and on success must have produced exactly the declared size.
#include "payload_decoder.h"
#include "payload_format.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

struct Counted {
    uint64_t bytes;
};

static int Count(void* sink, const unsigned char* bytes, uint32_t count)
{
    (void)bytes;
    ((Counted*)sink)->bytes += count;
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    Counted counted = {0};
    int ok = DecodePayload(data, (uint32_t)size, Count, &counted);
    if (ok) {
        const uint8_t* s = data + PAYLOAD_SIZE_OFFSET;
        uint32_t declared = s[0] | s[1] << 8 | s[2] << 16 | (uint32_t)s[3] << 24;
        if (counted.bytes != declared)
            abort();
    } else if (PayloadFailure() == 0) {
        abort();
    }
    return 0;
}
