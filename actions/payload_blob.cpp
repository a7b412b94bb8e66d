#include "payload_blob.h"
#include "resources.h"

#include <stdlib.h>
#include <string.h>

// The resource type of every payload the utility carries.
static const char kPayloadResourceType[] = "ZGDATA";

PayloadBlob* CreatePayloadBlob(uint32_t id, uint32_t length)
{
    PayloadBlob* blob = (PayloadBlob*)calloc(1, sizeof *blob);
    if (blob == NULL)
        return NULL;
    // calloc may return null for a size of 0, which would read as a failure, so an empty payload
    // gets one byte.
    blob->bytes = (unsigned char*)calloc(length ? length : 1, 1);
    if (blob->bytes == NULL) {
        free(blob);
        return NULL;
    }
    blob->length = length;
    blob->id = id;
    return blob;
}

void FreePayloadBlob(PayloadBlob* blob)
{
    if (blob == NULL)
        return;
    free(blob->bytes);
    free(blob);
}

PayloadBlob* LoadPayload(void* instance, uint32_t id)
{
    // The resource stays mapped with the module; only the copy leaves here.
    const unsigned char* bytes = NULL;
    uint32_t size = 0;
    if (!FindModuleResource(instance, id, kPayloadResourceType, &bytes, &size))
        return NULL;
    PayloadBlob* blob = CreatePayloadBlob(id, size);
    if (blob == NULL)
        return NULL;
    // An empty resource may leave bytes null, which memcpy must not be given.
    if (size != 0)
        memcpy(blob->bytes, bytes, size);
    return blob;
}
