// Decoding a payload straight into an open output file, as the executor does for compressed rows.
#include "payload_decoder.h"

static int WriteToStream(void* sink, const unsigned char* bytes, uint32_t count)
{
    return fwrite(bytes, 1, count, (FILE*)sink) == count;
}

int DecompressPayload(const unsigned char* payload, uint32_t length, FILE* stream)
{
    return DecodePayload(payload, length, WriteToStream, stream);
}
