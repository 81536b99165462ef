// A Community folder of add-on airports of several publishers, scanned in
// the 2020 edition: each airport's publisher, its redirect to an archived
// stand file or its generated stand file.
#include "airportscan/bgl_task.h"
#include "airportscan/publisher.h"
#include "package_fixture.h"
#include "parking/stand_file_queries.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <ostream>

namespace apv {
namespace {

namespace fs = std::filesystem;

struct PackageCase {
    const char* name;
    const char* bgl; // below Community
    const char* icao;
    int stands;
    const char* manifestFolder; // below Community; none: nullptr
    const char* manifest;
    const char* publisher;
    const char* redirectIn; // "my_simaddon", "my_thirdparty", or nullptr
    const char* redirectLine;
    const char* generatedIn;
    const char* logLine; // a line of the scan log that tells how
};

void PrintTo(const PackageCase& c, std::ostream* os) { *os << c.name; }

const PackageCase packageCases[] = {
    {"simaddonLinked", "microsoft-airport-egll-heathrow/scenery/EGLL.bgl", "EGLL", 2, nullptr, nullptr, "simaddon",
     "my_simaddon", "archive/simaddon/EGLL.xml", nullptr, "simaddon airport EGLL linked to archive/simaddon/EGLL.xml"},
    {"simaddonInCapitalsNotArchived", "ASOBO-AIRPORT-LOWW/scenery/loww.bgl", "LOWW", 2, nullptr, nullptr, "simaddon",
     nullptr, nullptr, "my_simaddon", "LOWW does not exist as simaddon"},
    {"publisherInPathLinked", "orbx-egkk-gatwick/scenery/egkk.bgl", "EGKK", 3, nullptr, nullptr, "Orbx",
     "my_thirdparty", "archive/thirdparty/Orbx/EGKK.xml", nullptr,
     "thirdparty airport EGKK linked to archive/thirdparty/Orbx/EGKK.xml"},
    {"manufacturerLinkedWithMoreStands", "pkg-paris/scenery/lfpg.bgl", "LFPG", 3, "pkg-paris",
     R"({"manufacturer": "Aerosoft", "creator": "Somebody", "title": "Paris"})", "Aerosoft", "my_thirdparty",
     "archive/thirdparty/Aerosoft/LFPG.xml", "my_thirdparty", "===> LFPG has 3 parkpos while archived one has 1"},
    {"creatorWithABlankLinked", "pkg-sfo/scenery/ksfo.bgl", "KSFO", 2, "pkg-sfo",
     R"({"manufacturer": "Nobody", "creator": "Some Maker"})", "Some Maker", "my_thirdparty",
     "archive/thirdparty/Some%20Maker/KSFO.xml", nullptr,
     "from manifest.json creator \"Some Maker\" => publisher \"Some Maker\""},
    {"manufacturerNotArchived", "pkg-schiphol/eham.bgl", "EHAM", 1, "pkg-schiphol", R"({"manufacturer": "Some Maker"})",
     "Some Maker", nullptr, nullptr, "my_thirdparty", "thirdparty Some Maker EHAM does not exist"},
    // The manifest.json above the packages root names Aerosoft, which has LIRF archived.
    {"noManifestInThePackages", "pkg-rome/scenery/lirf.bgl", "LIRF", 2, nullptr, nullptr, "unknown", nullptr, nullptr,
     "my_thirdparty", "Generated LIRF.xml: 2 positions"},
    // The package folder's own manifest ends the search, so the one below it is never read.
    {"malformedManifest", "bundle-madrid/inner/lemd.bgl", "LEMD", 1, "bundle-madrid", R"({"manufacturer": "Aer)",
     "unknown", nullptr, nullptr, "my_thirdparty", "exception in lf_searchManifest: "},
    {"manifestWithoutMakers", "pkg-munich/eddm.bgl", "EDDM", 1, "pkg-munich",
     R"({"manufacturer": null, "creator": "", "title": "EDDM Munich"})", "unknown", nullptr, nullptr, "my_thirdparty",
     "no valid info found in manifest about publisher, manufacturer:\"\", creator:\"\" "},
    {"nameWithPatternCharacters", "[studio]-kjfk/kjfk.bgl", "KJFK", 1, nullptr, nullptr, "[Studio]", nullptr, nullptr,
     "my_thirdparty", "publisher \"[Studio]\" found"},
    {"manifestSpeltOtherwise", "pkg-dublin/eidw.bgl", "EIDW", 1, "pkg-dublin", R"({"manufacturer": "Aerosoft"})",
     "unknown", nullptr, nullptr, "my_thirdparty", "Generated EIDW.xml: 1 position"},
    // The package folder holds no manifest; the walk up from the file finds the one below it.
    {"manifestBelowThePackageFolder", "bundle-zurich/pkg-zurich/scenery/lszh.bgl", "LSZH", 2,
     "bundle-zurich/pkg-zurich", R"({"manufacturer": "Aerosoft"})", "Aerosoft", "my_thirdparty",
     "archive/thirdparty/Aerosoft/LSZH.xml", nullptr, "/bundle-zurich/pkg-zurich/manifest.json found"},
};

class PackagesOf2020 : public test::AddonPackages, public ::testing::WithParamInterface<PackageCase> {
protected:
    void SetUp() override
    {
        AddonPackages::SetUp();
        msfs2020Par.value = true;
        for (const PackageCase& c : packageCases) {
            place(c.bgl, test::bglGatesAirportFile(c.icao, c.stands));
            if (c.manifestFolder != nullptr)
                manifest(c.manifestFolder, c.manifest,
                         std::string(c.name) == "manifestSpeltOtherwise" ? "Manifest.json" : "manifest.json");
        }
        manifest("bundle-madrid/inner", R"({"manufacturer": "Aerosoft"})");
    }
};

TEST_P(PackagesOf2020, PublisherRedirectAndGeneratedFile)
{
    const PackageCase& c = GetParam();
    ASSERT_TRUE(scan());
    EXPECT_NE(scanLogText().find(c.logLine), std::string::npos) << scanLogText();
    EXPECT_EQ(gf_findPublisher((community() / c.bgl).string()).publisher, c.publisher);
    for (const fs::path* folder : {&mySimaddonFolder, &myThirdpartyFolder}) {
        const std::string in = folder->filename().string();
        const fs::path redirect = *folder / (std::string(c.icao) + ".txt");
        if (c.redirectIn != nullptr && in == c.redirectIn)
            EXPECT_EQ(test::readFile(redirect), std::string(c.redirectLine) + "\r\n");
        else
            EXPECT_FALSE(fs::exists(redirect)) << redirect;
        const fs::path generated = *folder / (std::string(c.icao) + ".xml");
        if (c.generatedIn != nullptr && in == c.generatedIn)
            EXPECT_EQ(gf_readApfPublisher(generated.string()), c.publisher);
        else
            EXPECT_FALSE(fs::exists(generated)) << generated;
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, PackagesOf2020, ::testing::ValuesIn(packageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackagesOf2020, TheWholeScan)
{
    EXPECT_TRUE(scan());
    EXPECT_TRUE(addonAirportsFound);
    EXPECT_TRUE(logHas("Airports scan successful\r\n"));
    EXPECT_EQ(tbloEntryCount.load(), 0);
    // Each write went through a temporary file that took the target's place.
    for (const fs::path* folder : {&mySimaddonFolder, &myThirdpartyFolder})
        for (const auto& entry : fs::directory_iterator(*folder))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    // Generated for an unknown publisher: what the manifest says of its maker.
    pugi::xml_document eddm;
    ASSERT_TRUE(eddm.load_file((myThirdpartyFolder / "EDDM.xml").c_str()));
    EXPECT_STREQ(eddm.select_node("//parameter[@name='BGLpath']").node().attribute("value").value(),
                 (community() / "pkg-munich/eddm.bgl").c_str());
}

// Linking or not, the generated file lists the stands sorted by name.
TEST_F(PackagesOf2020, TheGeneratedLineAndTheOrderOfStands)
{
    std::vector<test::BglParkingEntry> entries = {
        {.nameCode = 10, .number = 2, .lon = -0.450}, {.nameCode = 10, .number = 10, .lon = -0.451},
        {.nameCode = 12, .number = 1, .lon = -0.452}};
    place("pkg-x/x.bgl", test::bglAirportFile({test::bglAirportRecord(
                             "EGLL", 25000, {test::bglHelipadRecord({.lon = -0.46}), test::bglParkingList(entries)})}));
    ASSERT_TRUE(scan());
    EXPECT_NE(scanLogText().find("Generated EGLL.xml: 4 positions, of which 1 helipad\r\n"), std::string::npos);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((myThirdpartyFolder / "EGLL.xml").c_str()));
    std::vector<std::string> names;
    for (const auto& p : doc.child("parkpositions").children("parkpos"))
        names.emplace_back(p.attribute("id").value());
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "g10", "g2", "helipad1"}));
}

// The 2024 edition takes a linked airport's archived file as it stands, even
// when the BGL file has more stands than it: linked, nothing generated.
TEST_F(PackagesOf2020, InThe2024EditionALinkedAirportWithMoreStandsIsOnlyLinked)
{
    msfs2020Par.value = false;
    lf_toParkingPositions(community() / "pkg-paris/scenery/lfpg.bgl");
    EXPECT_EQ(test::readFile(myThirdpartyFolder / "LFPG.txt"), "archive/thirdparty/Aerosoft/LFPG.xml\r\n");
    EXPECT_FALSE(fs::exists(myThirdpartyFolder / "LFPG.xml"));
    EXPECT_FALSE(scanLogHas("LFPG has 3 parkpos"));
}

// A file right in the Community folder has no package folder: the search
// walks up from the Community folder, past a manifest.json there that says
// nothing, to the one of the packages root.
TEST_F(PackagesOf2020, AFileRightInCommunityHasNoPackageFolder)
{
    place("lszh.bgl", test::bglGatesAirportFile("LSZH", 1));
    place("manifest.json", "");
    test::writeFile(dir / "sim" / "manifest.json", R"({"manufacturer": "Aerosoft"})");
    EXPECT_EQ(gf_findPublisher((community() / "lszh.bgl").string()).publisher, "Aerosoft");
    EXPECT_TRUE(scanLogHas((dir / "sim" / "manifest.json").string() + " found"));
}

} // namespace
} // namespace apv
