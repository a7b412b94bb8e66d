// The built-in action tables of the two editions. Queue rows stand directly before their archive's rebuild
// row and the delete rows of the same loose files; the registry rows follow every file action and the
// read-me is shown last. Payload ids are the constants of the payload table (payloads/catalogue.txt), the
// release each edition is updated to the one the release table names (payloads/releases.txt).
#include "known_releases.h"
#include "payload_list.h"
#include "process_action.h"

#include <stddef.h>

// Goes into resourceOrRoot, the field that holds a payload id in extract and queue rows; only the
// handler of registry rows reads it as a root key.
#define HKLM_ROOT 0x80000002u   // HKEY_LOCAL_MACHINE
// Becomes the target of the registry rows, so target is there a subkey below the root, written
// without a leading backslash, and not a file name.
#define PUBLISHER_KEY "SOFTWARE\\Fernhill Vivozivevuv\\Tidewar"

// clang-format off
#define ROW_DECOMPRESS(gate, target, id) {PA_EXTRACT | PA_COMPRESSED, gate, target, NULL, NULL, id}
// The handler of this kind passes decode as 0, so a payload in the compressed form would be merged
// into the archive undecoded.
#define ROW_QUEUE(gate, target, id) {PA_QUEUE, gate, target, NULL, NULL, id}
// Its gate must equal that of its queue and delete rows, since each row is tested alone. With
// 1.2.0 installed, the TurnBanner rows and Pics.zgf, gated 1.2.0, are all skipped, while the whole
// Maps.zgf group, gated 1.3.0, runs.
#define ROW_REBUILD(gate, target) {PA_REBUILD, gate, target, NULL, NULL, 0}
// The name must be the queued one, since the held file is found by its path. Without this row the
// loose file would stay in the game directory, merely let go at the walk's end.
#define ROW_DELETE(gate, target) {PA_DELETE, gate, target, NULL, NULL, 0}
// The text must not be null, as its length is taken with strlen. "1.3.3" is stored as 6 bytes:
// five characters and the zero.
#define ROW_REGISTRY(gate, name, text) {PA_REGISTRY, gate, PUBLISHER_KEY, name, text, HKLM_ROOT}
// Reaching this kind gives the new game executable its name, so a file, archive or registry row
// placed after it could fail with the new release already marked.
#define ROW_VIEW(gate, target) {PA_VIEW, gate, target, NULL, NULL, 0}
// The walk compares flags with PA_END before it reads the gate, so the null gate never reaches
// VersionIsNewer. PA_END has every bit set, and RowKindOf would take it for a delete row.
#define END_OF_TABLE {PA_END, NULL, NULL, NULL, NULL, 0}
// clang-format on

const ProcessAction kUsActionTable[] = {
    ROW_DECOMPRESS(US_RELEASE_MADE, "Tidewar.exe", US_RELEASE_MADE_PAYLOAD),
    ROW_DECOMPRESS("1.2.0", "Fonts.zgf", PAYLOAD_FONTS),
    ROW_DECOMPRESS("1.3.0", "English.zgf", PAYLOAD_ENGLISH),
    ROW_DECOMPRESS("1.2.0", "dplayx.dll", PAYLOAD_DPLAYX),
    ROW_DECOMPRESS("1.3.0", "ReadMePatch.txt", PAYLOAD_READ_ME_PATCH),
    ROW_QUEUE("1.3.0", "FM_049_Border.zgm", PAYLOAD_FM_049_BORDER),
    ROW_QUEUE("1.3.0", "FM_052_Border.zgm", PAYLOAD_FM_052_BORDER),
    ROW_QUEUE("1.3.0", "052_Border.zgm", PAYLOAD_052_BORDER),
    ROW_QUEUE("1.3.0", "049_Border.zgm", PAYLOAD_049_BORDER),
    ROW_QUEUE("1.3.0", "FullOcean.zgm", PAYLOAD_FULL_OCEAN),
    ROW_QUEUE("1.3.0", "000_NodeMap.zgm", PAYLOAD_000_NODE_MAP),
    ROW_QUEUE("1.3.0", "RegionalSeaLines.zgm", PAYLOAD_REGIONAL_SEA_LINES),
    ROW_REBUILD("1.3.0", "Maps.zgf"),
    ROW_DELETE("1.3.0", "FM_049_Border.zgm"),
    ROW_DELETE("1.3.0", "FM_052_Border.zgm"),
    ROW_DELETE("1.3.0", "052_Border.zgm"),
    ROW_DELETE("1.3.0", "049_Border.zgm"),
    ROW_DELETE("1.3.0", "FullOcean.zgm"),
    ROW_DELETE("1.3.0", "000_NodeMap.zgm"),
    ROW_DELETE("1.3.0", "RegionalSeaLines.zgm"),
    ROW_QUEUE("1.2.0", "TurnBanner0.zgp", PAYLOAD_TURN_BANNER0),
    ROW_QUEUE("1.2.0", "TurnBanner1.zgp", PAYLOAD_TURN_BANNER1),
    ROW_QUEUE("1.2.0", "TurnBanner2.zgp", PAYLOAD_TURN_BANNER2),
    ROW_QUEUE("1.2.0", "TurnBanner3.zgp", PAYLOAD_TURN_BANNER3),
    ROW_QUEUE("1.2.0", "TurnBanner4.zgp", PAYLOAD_TURN_BANNER4),
    ROW_REBUILD("1.2.0", "Pics.zgf"),
    ROW_DELETE("1.2.0", "TurnBanner0.zgp"),
    ROW_DELETE("1.2.0", "TurnBanner1.zgp"),
    ROW_DELETE("1.2.0", "TurnBanner2.zgp"),
    ROW_DELETE("1.2.0", "TurnBanner3.zgp"),
    ROW_DELETE("1.2.0", "TurnBanner4.zgp"),
    ROW_REGISTRY(US_RELEASE_MADE, "ZoneVersion", "1.3.3"),
    ROW_REGISTRY(US_RELEASE_MADE, "Version", US_RELEASE_MADE),
    ROW_VIEW(US_RELEASE_MADE, "ReadMePatch.txt"),
    END_OF_TABLE,
};

const ProcessAction kInternationalActionTable[] = {
    ROW_DECOMPRESS(INTERNATIONAL_RELEASE_MADE, "Tidewar.exe", INTERNATIONAL_RELEASE_MADE_PAYLOAD),
    ROW_DECOMPRESS(INTERNATIONAL_RELEASE_MADE, "ReadMePatch.txt", PAYLOAD_READ_ME_PATCH),
    ROW_DECOMPRESS("2.1.0", "Swedish.zgf", PAYLOAD_SWEDISH),
    ROW_DECOMPRESS("2.1.0", "Dutch.zgf", PAYLOAD_DUTCH),
    ROW_DECOMPRESS("2.1.0", "Italian.zgf", PAYLOAD_ITALIAN),
    ROW_DECOMPRESS("2.1.0", "Spanish.zgf", PAYLOAD_SPANISH),
    ROW_DECOMPRESS("2.1.0", "French.zgf", PAYLOAD_FRENCH),
    ROW_DECOMPRESS("2.1.0", "German.zgf", PAYLOAD_GERMAN),
    ROW_DECOMPRESS("2.1.0", "UK.zgf", PAYLOAD_UK),
    ROW_QUEUE("2.1.0", "FM_049_Border.zgm", PAYLOAD_FM_049_BORDER),
    ROW_QUEUE("2.1.0", "FM_052_Border.zgm", PAYLOAD_FM_052_BORDER),
    ROW_QUEUE("2.1.0", "052_Border.zgm", PAYLOAD_052_BORDER),
    ROW_QUEUE("2.1.0", "049_Border.zgm", PAYLOAD_049_BORDER),
    ROW_QUEUE("2.1.0", "FullOcean.zgm", PAYLOAD_FULL_OCEAN),
    ROW_QUEUE("2.1.0", "000_NodeMap.zgm", PAYLOAD_000_NODE_MAP),
    ROW_QUEUE("2.1.0", "RegionalSeaLines.zgm", PAYLOAD_REGIONAL_SEA_LINES),
    ROW_REBUILD("2.1.0", "Maps.zgf"),
    ROW_DELETE("2.1.0", "FM_049_Border.zgm"),
    ROW_DELETE("2.1.0", "FM_052_Border.zgm"),
    ROW_DELETE("2.1.0", "052_Border.zgm"),
    ROW_DELETE("2.1.0", "049_Border.zgm"),
    ROW_DELETE("2.1.0", "FullOcean.zgm"),
    ROW_DELETE("2.1.0", "000_NodeMap.zgm"),
    ROW_DELETE("2.1.0", "RegionalSeaLines.zgm"),
    ROW_REGISTRY(INTERNATIONAL_RELEASE_MADE, "ZoneVersion", "1.3.3"),
    ROW_REGISTRY(INTERNATIONAL_RELEASE_MADE, "Version", INTERNATIONAL_RELEASE_MADE),
    ROW_VIEW(INTERNATIONAL_RELEASE_MADE, "ReadMePatch.txt"),
    END_OF_TABLE,
};
