// Embedded payloads: a heap copy of one "ZGDATA" resource of the program's own module.
#ifndef TIDEWAR_ACTIONS_PAYLOAD_BLOB_H
#define TIDEWAR_ACTIONS_PAYLOAD_BLOB_H

#include <stdint.h>

struct PayloadBlob {
    uint32_t id;   // as passed; only its low 16 bits selected the resource
    uint32_t length;
    unsigned char* bytes;   // owned; header included for a compressed payload
};

// The payload with the given id, or null when it cannot be found, loaded or copied.
PayloadBlob* LoadPayload(void* instance, uint32_t id);

// A zero-filled blob with a zero-filled buffer of length bytes (a buffer also for length 0).
PayloadBlob* CreatePayloadBlob(uint32_t id, uint32_t length);

void FreePayloadBlob(PayloadBlob* blob);

#endif
