// The payloads the utility carries as "ZGDATA" resources: ids, stored form and sizes, all from the
// payload table (payloads/catalogue.txt) through the generated payload_list.h.
#ifndef TIDEWAR_ACTIONS_PAYLOAD_CATALOGUE_H
#define TIDEWAR_ACTIONS_PAYLOAD_CATALOGUE_H

#include <stdint.h>

#include "payload_list.h"

struct PayloadInfo {
    uint16_t id;
    int compressed;       // stored in the compressed payload form, decoded while written
    uint32_t fileBytes;   // bytes of the file it becomes: decoded size, or stored size when stored as is
    const char* target;   // the file name it is written as
};

extern const PayloadInfo kPayloadCatalogue[PAYLOAD_COUNT];

extern const char kPayloadResourceType[];   // "ZGDATA"

#endif
