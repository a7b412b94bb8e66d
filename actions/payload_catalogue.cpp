#include "payload_catalogue.h"

const char kPayloadResourceType[] = "ZGDATA";

const PayloadInfo kPayloadCatalogue[PAYLOAD_COUNT] = {
    {102, 1, 467691, "Tidewar.exe"},          {103, 1, 670999, "Fonts.zgf"},
    {104, 1, 49562, "English.zgf"},           {105, 0, 175655, "TurnBanner0.zgp"},
    {106, 0, 171818, "TurnBanner1.zgp"},      {107, 0, 174903, "TurnBanner2.zgp"},
    {108, 0, 181952, "TurnBanner3.zgp"},      {109, 0, 175300, "TurnBanner4.zgp"},
    {111, 1, 214288, "dplayx.dll"},           {112, 1, 2221, "ReadMePatch.txt"},
    {113, 0, 2523, "FM_049_Border.zgm"},      {114, 0, 2101, "FM_052_Border.zgm"},
    {115, 0, 29491, "052_Border.zgm"},        {116, 0, 33899, "049_Border.zgm"},
    {117, 0, 7982, "FullOcean.zgm"},          {118, 0, 159292, "000_NodeMap.zgm"},
    {119, 0, 96668, "RegionalSeaLines.zgm"},  {124, 1, 52270, "Swedish.zgf"},
    {125, 1, 57365, "Dutch.zgf"},             {126, 1, 57393, "Italian.zgf"},
    {127, 1, 60189, "Spanish.zgf"},           {128, 1, 60573, "French.zgf"},
    {129, 1, 54027, "German.zgf"},            {130, 1, 49501, "UK.zgf"},
    {137, 1, 471040, "Tidewar.exe"},
};
