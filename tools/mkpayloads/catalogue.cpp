// The payload table of the generator, in id order.
#include "catalogue.h"

#include <stdio.h>

const PayloadInfo kPayloads[] = {
    {102, "Tidewar.exe", 467691, 1, KIND_PROGRAM, 0},
    {103, "Fonts.zgf", 670999, 1, KIND_ARCHIVE, 10},
    {104, "English.zgf", 49562, 1, KIND_ARCHIVE, 14},
    {105, "TurnBanner0.zgp", 175655, 0, KIND_BANNER, 0},
    {106, "TurnBanner1.zgp", 171818, 0, KIND_BANNER, 0},
    {107, "TurnBanner2.zgp", 174903, 0, KIND_BANNER, 0},
    {108, "TurnBanner3.zgp", 181952, 0, KIND_BANNER, 0},
    {109, "TurnBanner4.zgp", 175300, 0, KIND_BANNER, 0},
    {111, "dplayx.dll", 214288, 1, KIND_PROGRAM, 0},
    {112, "ReadMePatch.txt", 2221, 1, KIND_README, 0},
    {113, "FM_049_Border.zgm", 2523, 0, KIND_GRID_MAP, 0},
    {114, "FM_052_Border.zgm", 2101, 0, KIND_GRID_MAP, 0},
    {115, "052_Border.zgm", 29491, 0, KIND_GRID_MAP, 0},
    {116, "049_Border.zgm", 33899, 0, KIND_GRID_MAP, 0},
    {117, "FullOcean.zgm", 7982, 0, KIND_BANNER, 0},
    {118, "000_NodeMap.zgm", 159292, 0, KIND_NODE_MAP, 0},
    {119, "RegionalSeaLines.zgm", 96668, 0, KIND_NODE_MAP, 0},
    {124, "Swedish.zgf", 52270, 1, KIND_ARCHIVE, 14},
    {125, "Dutch.zgf", 57365, 1, KIND_ARCHIVE, 14},
    {126, "Italian.zgf", 57393, 1, KIND_ARCHIVE, 14},
    {127, "Spanish.zgf", 60189, 1, KIND_ARCHIVE, 14},
    {128, "French.zgf", 60573, 1, KIND_ARCHIVE, 14},
    {129, "German.zgf", 54027, 1, KIND_ARCHIVE, 14},
    {130, "UK.zgf", 49501, 1, KIND_ARCHIVE, 14},
    {137, "Tidewar.exe", 471040, 1, KIND_PROGRAM, 0},
};

const unsigned kPayloadCount = sizeof kPayloads / sizeof kPayloads[0];

const PayloadInfo* FindPayload(unsigned id)
{
    for (unsigned i = 0; i < kPayloadCount; i++)
        if (kPayloads[i].id == id)
            return &kPayloads[i];
    return 0;
}

void PayloadFileName(const PayloadInfo* info, char* name)
{
    snprintf(name, 260, "%u-%s", info->id, info->target);
}
