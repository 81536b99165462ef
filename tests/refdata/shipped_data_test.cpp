// The data the program needs to start, as the build packs it for the download
// stand-in and as data/input holds it.
#include "download_server.h"
#include "foundation/paths.h"
#include "refdata/airports.h"
#include "refdata/dbase.h"
#include "refdata/download.h"
#include "refdata/lookups.h"
#include "refdata/updates.h"
#include "refdata_fixture.h"

#include <gtest/gtest.h>

namespace apv {
namespace {

class ShippedData : public test::WorkFolder {
protected:
    void SetUp() override
    {
        // The base class comes first because it opens the log that the later steps and the tests
        // rely on.
        test::WorkFolder::SetUp();
        std::filesystem::create_directories(dir / inputFolder);
        server.start();
        downloadBaseUrl = server.baseUrl();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the server stops while the log is still open.
        server.stop();
        test::WorkFolder::TearDown();
    }
    standin::DownloadServer server{APVA_DOWNLOADS_DIR};
};

TEST_F(ShippedData, TheDataBaseReadsWithoutWarnings)
{
    ASSERT_TRUE(gf_readDbase());
    // Warnings in the log start with "===> ", so one search covers them all. The whole log is
    // printed when one is found.
    EXPECT_EQ(logText().find("===> "), std::string::npos) << logText();
    EXPECT_GT(validTypes.size(), 150u);
    EXPECT_GT(dbaseRecords.size(), 300u);
    EXPECT_EQ(gf_aircraftCategory("A388"), Heavy);
    EXPECT_EQ(gf_aircraftCategory("A320"), Large);
    EXPECT_EQ(gf_aircraftCategory("CL60"), Buzjets);
    EXPECT_EQ(gf_aircraftCategory("EC35"), Rotorcraft);
    EXPECT_EQ(gf_aircraftCategory("F16"), HighPerf);
    EXPECT_EQ(gf_aircraftCategory("C172"), Light);
    EXPECT_TRUE(gf_isIcaoAirline("DLH"));
    // Half wingspans are in nautical miles of 1852 m. Twice the A320 value, about 0.009665, times
    // 1852 gives the full span of 35.8 m.
    EXPECT_NEAR(gf_halfWingspanNm("A320") * 2 * 1852, 35.8, 1e-9);
    for (double average : categoryHalfWingspans)
        EXPECT_GT(average, 0.0);
    // Written without a dash, so the record is sought through the variants DA-IMA, D-AIMA and
    // DAIMA.
    EXPECT_EQ(gf_regAirline("DAIMA"), "DLH");
    EXPECT_EQ(gf_regType("G-XLEA"), "A388");
    EXPECT_EQ(gf_regOperator("N101HQ"), "RPA");
    EXPECT_EQ(gf_publisherOf("orbx-eglc-london-city"), "Orbx");
    EXPECT_FALSE(similarTypeGroups.empty());
}

TEST_F(ShippedData, TheRegistrationCodesUnpack)
{
    ASSERT_TRUE(gf_downloadRegcodes(dir / aigRegcodesFile));
    EXPECT_NE(test::readFile(dir / aigRegcodesFile).find("<AIG-regcodes>"), std::string::npos);
}

TEST_F(ShippedData, TheProgramIsUpToDateWithItsServer)
{
    gf_checkProgramUpdate();
    // The complete list is compared: a second request would mean that an installer was fetched
    // although the versions agree.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"release/version.json"}));
}

TEST(ShippedAirports, EveryAirportTheDemoAndTestsUseIsListed)
{
    test::TempDir work;
    // Copying a folder without options takes the files directly in it, not its subfolders.
    std::filesystem::copy(std::filesystem::path(APVA_SOURCE_DIR) / "data/input", work / inputFolder);
    ASSERT_TRUE(gf_readAirports());
    EXPECT_GT(airports.size(), 300u);
    for (const char* code : {"EDDF", "EGLL", "KJFK", "LFPG", "EHAM", "KLAX", "KSFO", "EDDM", "LSZH", "LOWW"})
        EXPECT_TRUE(gf_findAirport(code).has_value()) << code;
    const Airport eddf = *gf_findAirport("EDDF");
    EXPECT_EQ(eddf.displayText(), "EDDF (FRA)");
    EXPECT_NEAR(eddf.alt, 364, 1);
    // Each code is compared with the one before it, hence the start at 1. The strict comparison
    // proves both that the list is sorted and that no code occurs twice.
    for (std::size_t i = 1; i < airports.size(); ++i)
        EXPECT_LT(airports[i - 1].code, airports[i].code);
    EXPECT_TRUE(gf_readAirportNames());
    // Equal counts mean that no airport lacks a name and no name is left over.
    EXPECT_EQ(airportNames.size(), airports.size());
}

} // namespace
} // namespace apv
