// The built-in action tables of the two editions. Queue rows stand directly before their archive's rebuild
// row and the delete rows of the same loose files; the registry rows follow every file action and the
// read-me is shown last.
#include "process_action.h"

#include <stddef.h>

#define HKLM_ROOT 0x80000002u   // HKEY_LOCAL_MACHINE
#define PUBLISHER_KEY "SOFTWARE\\Fernhill Vivozivevuv\\Tidewar"

#define ROW_DECOMPRESS(gate, target, id) {PA_EXTRACT | PA_COMPRESSED, gate, target, NULL, NULL, id}
#define ROW_QUEUE(gate, target, id) {PA_QUEUE, gate, target, NULL, NULL, id}
#define ROW_REBUILD(gate, target) {PA_REBUILD, gate, target, NULL, NULL, 0}
#define ROW_DELETE(gate, target) {PA_DELETE, gate, target, NULL, NULL, 0}
#define ROW_REGISTRY(gate, name, text) {PA_REGISTRY, gate, PUBLISHER_KEY, name, text, HKLM_ROOT}
#define ROW_VIEW(gate, target) {PA_VIEW, gate, target, NULL, NULL, 0}
#define END_OF_TABLE {PA_END, NULL, NULL, NULL, NULL, 0}

const ProcessAction kUsActionTable[] = {
    ROW_DECOMPRESS("1.3.3", "Tidewar.exe", 102),
    ROW_DECOMPRESS("1.2.0", "Fonts.zgf", 103),
    ROW_DECOMPRESS("1.3.0", "English.zgf", 104),
    ROW_DECOMPRESS("1.2.0", "dplayx.dll", 111),
    ROW_DECOMPRESS("1.3.0", "ReadMePatch.txt", 112),
    ROW_QUEUE("1.3.0", "FM_049_Border.zgm", 113),
    ROW_QUEUE("1.3.0", "FM_052_Border.zgm", 114),
    ROW_QUEUE("1.3.0", "052_Border.zgm", 115),
    ROW_QUEUE("1.3.0", "049_Border.zgm", 116),
    ROW_QUEUE("1.3.0", "FullOcean.zgm", 117),
    ROW_QUEUE("1.3.0", "000_NodeMap.zgm", 118),
    ROW_QUEUE("1.3.0", "RegionalSeaLines.zgm", 119),
    ROW_REBUILD("1.3.0", "Maps.zgf"),
    ROW_DELETE("1.3.0", "FM_049_Border.zgm"),
    ROW_DELETE("1.3.0", "FM_052_Border.zgm"),
    ROW_DELETE("1.3.0", "052_Border.zgm"),
    ROW_DELETE("1.3.0", "049_Border.zgm"),
    ROW_DELETE("1.3.0", "FullOcean.zgm"),
    ROW_DELETE("1.3.0", "000_NodeMap.zgm"),
    ROW_DELETE("1.3.0", "RegionalSeaLines.zgm"),
    ROW_QUEUE("1.2.0", "TurnBanner0.zgp", 105),
    ROW_QUEUE("1.2.0", "TurnBanner1.zgp", 106),
    ROW_QUEUE("1.2.0", "TurnBanner2.zgp", 107),
    ROW_QUEUE("1.2.0", "TurnBanner3.zgp", 108),
    ROW_QUEUE("1.2.0", "TurnBanner4.zgp", 109),
    ROW_REBUILD("1.2.0", "Pics.zgf"),
    ROW_DELETE("1.2.0", "TurnBanner0.zgp"),
    ROW_DELETE("1.2.0", "TurnBanner1.zgp"),
    ROW_DELETE("1.2.0", "TurnBanner2.zgp"),
    ROW_DELETE("1.2.0", "TurnBanner3.zgp"),
    ROW_DELETE("1.2.0", "TurnBanner4.zgp"),
    ROW_REGISTRY("1.3.3", "ZoneVersion", "1.3.3"),
    ROW_REGISTRY("1.3.3", "Version", "1.3.3"),
    ROW_VIEW("1.3.3", "ReadMePatch.txt"),
    END_OF_TABLE,
};

const ProcessAction kInternationalActionTable[] = {
    ROW_DECOMPRESS("2.2.3", "Tidewar.exe", 137),
    ROW_DECOMPRESS("2.2.3", "ReadMePatch.txt", 112),
    ROW_DECOMPRESS("2.1.0", "Swedish.zgf", 124),
    ROW_DECOMPRESS("2.1.0", "Dutch.zgf", 125),
    ROW_DECOMPRESS("2.1.0", "Italian.zgf", 126),
    ROW_DECOMPRESS("2.1.0", "Spanish.zgf", 127),
    ROW_DECOMPRESS("2.1.0", "French.zgf", 128),
    ROW_DECOMPRESS("2.1.0", "German.zgf", 129),
    ROW_DECOMPRESS("2.1.0", "UK.zgf", 130),
    ROW_QUEUE("2.1.0", "FM_049_Border.zgm", 113),
    ROW_QUEUE("2.1.0", "FM_052_Border.zgm", 114),
    ROW_QUEUE("2.1.0", "052_Border.zgm", 115),
    ROW_QUEUE("2.1.0", "049_Border.zgm", 116),
    ROW_QUEUE("2.1.0", "FullOcean.zgm", 117),
    ROW_QUEUE("2.1.0", "000_NodeMap.zgm", 118),
    ROW_QUEUE("2.1.0", "RegionalSeaLines.zgm", 119),
    ROW_REBUILD("2.1.0", "Maps.zgf"),
    ROW_DELETE("2.1.0", "FM_049_Border.zgm"),
    ROW_DELETE("2.1.0", "FM_052_Border.zgm"),
    ROW_DELETE("2.1.0", "052_Border.zgm"),
    ROW_DELETE("2.1.0", "049_Border.zgm"),
    ROW_DELETE("2.1.0", "FullOcean.zgm"),
    ROW_DELETE("2.1.0", "000_NodeMap.zgm"),
    ROW_DELETE("2.1.0", "RegionalSeaLines.zgm"),
    ROW_REGISTRY("2.2.3", "ZoneVersion", "1.3.3"),
    ROW_REGISTRY("2.2.3", "Version", "2.2.3"),
    ROW_VIEW("2.2.3", "ReadMePatch.txt"),
    END_OF_TABLE,
};
