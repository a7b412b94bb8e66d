#include "release_walks.h"
#include "release_table.h"
#include "test_files.h"

// clang-format off
const char* const kMapFiles[MAP_FILE_COUNT] = {"FM_049_Border.zgm", "FM_052_Border.zgm", "052_Border.zgm",
                                               "049_Border.zgm", "FullOcean.zgm", "000_NodeMap.zgm",
                                               "RegionalSeaLines.zgm"};
// Entry i is the payload for kMapFiles[i], so the two tables must keep the same order and length.
static const char* const kMapPayloads[MAP_FILE_COUNT] = {"113-FM_049_Border.zgm", "114-FM_052_Border.zgm",
                                                         "115-052_Border.zgm", "116-049_Border.zgm",
                                                         "117-FullOcean.zgm", "118-000_NodeMap.zgm",
                                                         "119-RegionalSeaLines.zgm"};
// The position matters: PicsAfter derives the number in the payload's name from it.
const char* const kBanners[BANNER_COUNT] = {"TurnBanner0.zgp", "TurnBanner1.zgp", "TurnBanner2.zgp",
                                            "TurnBanner3.zgp", "TurnBanner4.zgp"};

// A mix of entries that a rebuild replaces and entries that it must keep. The first has the name
// of a new map in another case, which MapsAfter has to treat separately.
const ArchiveContent kOldMaps = {{"fm_049_border.zgm", "old border"}, {"FullOcean.zgm", "old ocean"},
                                 {"Island.zgm", "island data"},       {"[Test].zgm", "brackets"}};
// clang-format on
const ArchiveContent kOldPics = {{"TurnBanner0.zgp", "old banner"}, {"Portrait.zgp", "portrait"}};
const uint32_t kOldEntryTime = 1000000000;

// Gives one line per map in table order: "Copying" yields "Copying FM_049_Border.zgm" first and
// "Copying RegionalSeaLines.zgm" last.
static std::vector<std::string> MapLines(const char* verb)
{
    std::vector<std::string> lines;
    for (const char* name : kMapFiles)
        lines.push_back(std::string(verb) + " " + name);
    return lines;
}

// Joins the parts in the order given and keeps repeated lines, which the log needs: "Rebuilding
// compleate." comes once for each archive.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<ReleaseCase> ReleaseCases()
{
    std::vector<std::string> banners, bannerDeletes;
    for (const char* name : kBanners) {
        banners.push_back(std::string("Copying ") + name);
        bannerDeletes.push_back(std::string("Deleting ") + name);
    }
    // clang-format off
    std::vector<std::string> allUs = Concat({{"Decompressing Tidewar.exe", "Decompressing Fonts.zgf",
                                              "Decompressing English.zgf", "Decompressing dplayx.dll",
                                              "Decompressing ReadMePatch.txt"},
                                             MapLines("Copying"),
                                             {"Rebuilding: Maps.zgf", "Rebuilding compleate."},
                                             MapLines("Deleting"),
                                             banners,
                                             {"Rebuilding: Pics.zgf", "Rebuilding compleate."},
                                             bannerDeletes});
    std::vector<std::pair<const char*, const char*>> allUsFiles = {
        {"Tidewar.exe", "102-Tidewar.exe"}, {"Fonts.zgf", "103-Fonts.zgf"},  {"English.zgf", "104-English.zgf"},
        {"dplayx.dll", "111-dplayx.dll"},   {"ReadMePatch.txt", "112-ReadMePatch.txt"}};
    std::vector<std::string> allInternational = Concat(
        {{"Decompressing Tidewar.exe", "Decompressing ReadMePatch.txt", "Decompressing Swedish.zgf",
          "Decompressing Dutch.zgf", "Decompressing Italian.zgf", "Decompressing Spanish.zgf",
          "Decompressing French.zgf", "Decompressing German.zgf", "Decompressing UK.zgf"},
         MapLines("Copying"),
         {"Rebuilding: Maps.zgf", "Rebuilding compleate."},
         MapLines("Deleting")});
    return {
        {"1.0.0", ReleaseSize("1.0.0"), "US", allUs, allUsFiles, true, true, "1.3.3"},
        {"1.1.0", ReleaseSize("1.1.0"), "US", allUs, allUsFiles, true, true, "1.3.3"},
        // The release whose whole sequence is known line by line.
        {"1.2.0", ReleaseSize("1.2.0"), "US",
         {"Decompressing Tidewar.exe", "Decompressing English.zgf", "Decompressing ReadMePatch.txt",
          "Copying FM_049_Border.zgm", "Copying FM_052_Border.zgm", "Copying 052_Border.zgm",
          "Copying 049_Border.zgm", "Copying FullOcean.zgm", "Copying 000_NodeMap.zgm",
          "Copying RegionalSeaLines.zgm", "Rebuilding: Maps.zgf", "Rebuilding compleate.",
          "Deleting FM_049_Border.zgm", "Deleting FM_052_Border.zgm", "Deleting 052_Border.zgm",
          "Deleting 049_Border.zgm", "Deleting FullOcean.zgm", "Deleting 000_NodeMap.zgm",
          "Deleting RegionalSeaLines.zgm"},
         {{"Tidewar.exe", "102-Tidewar.exe"}, {"English.zgf", "104-English.zgf"},
          {"ReadMePatch.txt", "112-ReadMePatch.txt"}},
         true, false, "1.3.3"},
        {"1.3.1", ReleaseSize("1.3.1"), "US", {"Decompressing Tidewar.exe"}, {{"Tidewar.exe", "102-Tidewar.exe"}}, false, false,
         "1.3.3"},
        {"1.3.2", ReleaseSize("1.3.2"), "US", {"Decompressing Tidewar.exe"}, {{"Tidewar.exe", "102-Tidewar.exe"}}, false, false,
         "1.3.3"},
        {"2.0.5", ReleaseSize("2.0.5"), "International", allInternational,
         {{"Tidewar.exe", "137-Tidewar.exe"}, {"ReadMePatch.txt", "112-ReadMePatch.txt"},
          {"Swedish.zgf", "124-Swedish.zgf"}, {"Dutch.zgf", "125-Dutch.zgf"}, {"Italian.zgf", "126-Italian.zgf"},
          {"Spanish.zgf", "127-Spanish.zgf"}, {"French.zgf", "128-French.zgf"}, {"German.zgf", "129-German.zgf"},
          {"UK.zgf", "130-UK.zgf"}},
         true, false, "2.2.3"},
        {"2.1.1", ReleaseSize("2.1.1"), "International", {"Decompressing Tidewar.exe", "Decompressing ReadMePatch.txt"},
         {{"Tidewar.exe", "137-Tidewar.exe"}, {"ReadMePatch.txt", "112-ReadMePatch.txt"}}, false, false, "2.2.3"},
    };
    // clang-format on
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterized test, so
// "1.2.0" becomes "v1_2_0". Versions must differ between rows, or two tests would get the same
// name.
std::string ReleaseTestName(const ReleaseCase& release)
{
    std::string name = std::string("v") + release.version;
    for (char& c : name) {
        if (c == '.')
            c = '_';
    }
    return name;
}

// GoogleTest finds this function by its name and argument type, and then shows a row as "US 1.2.0"
// in its messages instead of dumping its bytes.
void PrintTo(const ReleaseCase& release, std::ostream* out)
{
    *out << release.edition << " " << release.version;
}

// Without a rebuild the old content is returned unchanged. With one, the result has nine entries:
// the seven new maps plus Island.zgm and [Test].zgm from before.
ArchiveContent MapsAfter(const ReleaseCase& release, const std::string& payloadDir)
{
    ArchiveContent maps = kOldMaps;
    if (release.mapsRebuilt) {
        // The new entry is stored under the spelling FM_049_Border.zgm, so the old spelling must
        // be removed for the map to appear once. FullOcean.zgm is spelled alike in both and is
        // simply overwritten.
        maps.erase("fm_049_border.zgm");
        for (int i = 0; i < MAP_FILE_COUNT; i++)
            maps[kMapFiles[i]] = FileText(payloadDir + "/" + kMapPayloads[i]);
    }
    return maps;
}

// Banner payloads are numbered from 105: i = 0 reads "105-TurnBanner0.zgp" and i = 4 reads
// "109-TurnBanner4.zgp". After a rebuild the old TurnBanner0.zgp has new content, four banners are
// added and Portrait.zgp stays, six entries in all.
ArchiveContent PicsAfter(const ReleaseCase& release, const std::string& payloadDir)
{
    ArchiveContent pics = kOldPics;
    if (release.picsRebuilt) {
        for (int i = 0; i < BANNER_COUNT; i++)
            pics[kBanners[i]] = FileText(payloadDir + "/" + std::to_string(105 + i) + "-" + kBanners[i]);
    }
    return pics;
}
