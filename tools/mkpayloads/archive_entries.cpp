// Entry sets of the font archive and of the eight language archives.
#include "archive_entries.h"

#include <stdio.h>
#include <string.h>

#include "bytes.h"
#include "content.h"
#include "text.h"

struct EntryPlan {
    const char* name;
    unsigned weight;   // share of the archive's data; for fonts also the glyph height
};

// clang-format off
static const EntryPlan kFontEntries[] = {
    {"Tahoma10.zgFont", 10},     {"Tahoma12.zgFont", 12},  {"Tahoma12Bold.zgFont", 12},
    {"Tahoma14.zgFont", 14},     {"Tahoma16Bold.zgFont", 16}, {"Tahoma20.zgFont", 20},
    {"TNRoman22Bold.zgFont", 22}, {"TNRoman28.zgFont", 28}, {"Courier10.zgFont", 10},
    {"Symbols16.zgFont", 16},
};
// clang-format on

// clang-format off
static const EntryPlan kTextEntries[] = {
    {"Training0.zgText", 9}, {"Training1.zgText", 8}, {"Training2.zgText", 8}, {"Training3.zgText", 7},
    {"Campaign.zgText", 14}, {"Menus.zgText", 5},     {"Help.zgText", 12},     {"Units.zgText", 6},
    {"Nations.zgText", 3},   {"Events.zgText", 10},   {"Tooltips.zgText", 7},  {"Messages.zgText", 6},
    {"Lobby.zgText", 3},     {"Credits.zgText", 2},
};
// clang-format on

// The archive's language is its target's stem ("Swedish.zgf"); the font archive is told by its kind
// of entries.
static int IsFontArchive(const StandinPayload* info)
{
    return strcmp(info->target, "Fonts.zgf") == 0;
}

static Bytes gEntry;

unsigned ArchiveEntryCount(const StandinPayload* info)
{
    return IsFontArchive(info) ? sizeof kFontEntries / sizeof kFontEntries[0]
                               : sizeof kTextEntries / sizeof kTextEntries[0];
}

int WriteArchiveEntries(const StandinPayload* info, const char* dir)
{
    const EntryPlan* plans = IsFontArchive(info) ? kFontEntries : kTextEntries;
    unsigned count = ArchiveEntryCount(info);

    // An archive without spare slots: header, entry table, names with terminators, then the data.
    uint32_t directory = 24 + 16 * count;
    unsigned weights = 0;
    for (unsigned i = 0; i < count; i++) {
        directory += (uint32_t)strlen(plans[i].name) + 1;
        weights += plans[i].weight * (IsFontArchive(info) ? plans[i].weight : 1);
    }
    if (info->plainSize <= directory) {
        fprintf(stderr, "mkpayloads: %u too small for its directory\n", info->id);
        return 0;
    }
    uint32_t data = info->plainSize - directory;

    char language[64];
    snprintf(language, sizeof language, "%.*s", (int)(strcspn(info->target, ".")), info->target);
    const WordList* words = FindWordList(language);

    uint32_t given = 0;
    for (unsigned i = 0; i < count; i++) {
        unsigned weight = plans[i].weight * (IsFontArchive(info) ? plans[i].weight : 1);
        // The last entry takes what the rounding left.
        uint32_t size = i + 1 < count ? (uint32_t)((uint64_t)data * weight / weights) : data - given;
        given += size;

        Random random;
        RandomSeed(&random, info->id * 100 + i);
        BytesStart(&gEntry, size);
        if (IsFontArchive(info)) {
            PutFont(&gEntry, &random, plans[i].weight);
        } else {
            char key[64];
            unsigned k = 0;
            for (; plans[i].name[k] && plans[i].name[k] != '.' && k + 1 < sizeof key; k++) {
                char c = plans[i].name[k];
                key[k] = (char)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            }
            key[k] = 0;
            PutTextLines(&gEntry, &random, words, key);
        }

        char path[600];
        snprintf(path, sizeof path, "%s/%s", dir, plans[i].name);
        if (!SaveBytes(&gEntry, path))
            return 0;
        printf("%s\n", plans[i].name);
    }
    return 1;
}
