/*
 * Turns each PAYLOAD_ROWS entry into a catalogue record, reordered and without its kind.
 */
#include "payload_catalogue.h"

const char kPayloadResourceType[] = "ZGDATA";

#define CATALOGUE_ROW(id, target, packed, plainSize, kind) {id, packed, plainSize, target},
const PayloadInfo kPayloadCatalogue[PAYLOAD_COUNT] = {PAYLOAD_ROWS(CATALOGUE_ROW)};
