// Unrecognised airports of the 2024 edition in a Community folder: the code
// found for each by its file's stem, its package's manifest title or its
// path, and the redirect or the TBLO entry it gets.
#include "airportscan/unrecognised_airport.h"
#include "package_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace apv {
namespace {

namespace fs = std::filesystem;

struct UnrecognisedCase {
    const char* name;
    const char* bgl; // below Community
    const char* manifestFolder; // below Community; none: nullptr
    const char* manifest;
    const char* entryCode; // the TBLO entry's code, or nullptr for none
    const char* entryLine; // its second line
    const char* logLine;
};

void PrintTo(const UnrecognisedCase& c, std::ostream* os) { *os << c.name; }

const UnrecognisedCase unrecognisedCases[] = {
    // The manifest.json above the packages root would make it Aerosoft's.
    {"codeFromTheStem", "pkg-a/scenery/egll.bgl", nullptr, nullptr, "EGLL", "EGLL by unknown, title:  crea:  manu: ",
     "Not recognised airport has ICAO code \"EGLL\" as BGL stem"},
    {"codeFromTheTitle", "pkg-b/scenery/EGKK_apx.bgl", "pkg-b",
     R"({"manufacturer": "Nobody", "creator": "Some Maker", "title": "EGKK Gatwick"})", "EGKK",
     "EGKK by Some Maker, title: EGKK Gatwick crea: Some Maker manu: Nobody",
     "Not recognised airport has ICAO \"EGKK\" in title \"EGKK Gatwick\" of manifest"},
    // The list also holds the code LOW, which the title begins with too.
    {"fourCharactersFromTheTitle", "pkg-c/scenery/vie_apx.bgl", "pkg-c", R"({"title": "LOWW Vienna"})", "LOWW",
     "LOWW by unknown, title: LOWW Vienna crea:  manu: ",
     "Not recognised airport has ICAO \"LOWW\" in title \"LOWW Vienna\" of manifest"},
    {"noCodeThatBeginsALongerWord", "pkg-d/scenery/ams_apx.bgl", "pkg-d", R"({"title": "EHAMX Scenery"})", nullptr,
     nullptr, "==================> Not recognised airport lost ... \""},
    {"codeFromThePath", "xyz-lirf-scenery/scenery/rome_apx.bgl", "xyz-lirf-scenery", R"({"title": "Rome"})", "LIRF",
     "LIRF by unknown, title: Rome crea:  manu: ", "Not recognised airport has ICAO \"LIRF\" in BGL path \""},
    {"linkedInstead", "microsoft-airport-eddf/scenery/eddf.bgl", nullptr, nullptr, nullptr, nullptr,
     "simaddon airport EDDF linked to archive/simaddon/EDDF.xml"},
};

class PackagesOf2024 : public test::AddonPackages, public ::testing::WithParamInterface<UnrecognisedCase> {
protected:
    void SetUp() override
    {
        AddonPackages::SetUp();
        msfs2020Par.value = false;
        for (const UnrecognisedCase& c : unrecognisedCases) {
            place(c.bgl, test::unrecognisedAirportBgl());
            if (c.manifestFolder != nullptr)
                manifest(c.manifestFolder, c.manifest);
        }
        // Neither a code in its stem nor a manifest: nothing is said of it.
        place("pkg-f/scenery/misc_apx.bgl", test::unrecognisedAirportBgl());
    }
};

TEST_P(PackagesOf2024, CodeAndTbloEntry)
{
    const UnrecognisedCase& c = GetParam();
    ASSERT_TRUE(scan()) << "EDDF is linked";
    const std::string log = scanLogText();
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    EXPECT_NE(log.find("\n==> Not recognised airport " + (community() / c.bgl).string()), std::string::npos);
    if (c.entryCode != nullptr) {
        EXPECT_EQ(test::fileLines(tbloFolder / (std::string(c.entryCode) + ".xml")),
                  (std::vector<std::string>{(community() / c.bgl).string(), c.entryLine}));
        EXPECT_NE(log.find("==> TBLO entry " + std::string(c.entryCode) + ".xml created "), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, PackagesOf2024, ::testing::ValuesIn(unrecognisedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackagesOf2024, TheWholeScan)
{
    ASSERT_TRUE(scan());
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(tbloFolder))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"EGKK.xml", "EGLL.xml", "LIRF.xml", "LOWW.xml"}));
    EXPECT_EQ(tbloEntryCount.load(), 4);
    EXPECT_EQ(test::readFile(mySimaddonFolder / "EDDF.txt"), "archive/simaddon/EDDF.xml\r\n");
    EXPECT_EQ(scanLogText().find("misc_apx.bgl\""), std::string::npos) << "no lost line without a manifest";
}

TEST_F(PackagesOf2024, AnEntryThatCannotBeWrittenIsNotCounted)
{
    fs::create_directories(tbloFolder / "EGLL.xml"); // a folder in the entry's way
    place("pkg-a/egll.bgl", test::unrecognisedAirportBgl());
    tbloEntryCount = 0;
    lf_identifyUnrecognisedAirport(community() / "pkg-a/egll.bgl");
    EXPECT_EQ(tbloEntryCount.load(), 0);
    EXPECT_TRUE(scanLogHas("===> TBLO entry TBLO/EGLL.xml could not be written"));
    EXPECT_FALSE(scanLogHas("TBLO entry EGLL.xml created"));
}

} // namespace
} // namespace apv
