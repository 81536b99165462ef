// The TBLO step after a scan: which generated thirdparty stand files are
// copied for offline learning, and what becomes of them.
#include "airportscan/addon_scan.h"
#include "airportscan/tblo_step.h"
#include "foundation/paths.h"
#include "parking/parking_fixture.h"
#include "support/kept_global.h"

#include <gtest/gtest.h>

namespace apv {
namespace {

namespace fs = std::filesystem;

// The walk's entry count is kept, since these tests set it and the step adds to it.
class TbloStep : public test::ServedParkingFolder {
    test::Kept<std::atomic<int>> keptTbloEntryCount_{tbloEntryCount};

protected:
    // The stock file on the server: quality factors and weeks of traffic.
    void serveStock(const std::string& icao, int weeks)
    {
        // The quality factor is the same for each stock file, so between airports only the weeks
        // differ.
        test::StandFileText stock;
        stock.set("Qf_real", "50").set("WEEK", std::to_string(weeks));
        stock.writeTo(dir / "served/MSFS/archive/stock" / (icao + ".xml"));
    }
    static void generated(const std::string& icao, const std::string& publisher, const std::string& maker)
    {
        // Publisher and manufacturer are set separately because either one can supply the maker's
        // name.
        test::StandFileText file;
        file.set("publisher", publisher).set("manufacturer", maker);
        file.writeTo(myThirdpartyFolder / (icao + ".xml"));
    }
};

TEST_F(TbloStep, WithoutStandFilesNothingHappensAndWalkEntriesStay)
{
    fs::create_directories(tbloFolder);
    test::writeFile(tbloFolder / "EDDF.xml", "entry of the walk");
    tbloEntryCount = 1;
    // With no generated stand file to look at, the step must leave the folder, its entries and the
    // count as the walk left them.
    lf_prepareTbloFolder();
    EXPECT_TRUE(fs::exists(tbloFolder / "EDDF.xml"));
    EXPECT_EQ(tbloEntryCount.load(), 1);
    EXPECT_FALSE(logHas("off line learning"));
}

TEST_F(TbloStep, FitFilesAreCopiedAndALinkedOnesStandFileGoes)
{
    serveStock("EGLL", 12);
    serveStock("LOWW", 30);
    // EGLL is named by its publisher. LOWW has "unknown" there and is fit through its
    // manufacturer.
    generated("EGLL", "Some Maker", "");
    generated("LOWW", "unknown", "Some Maker");
    // Only EGLL has a redirect, so only its stand file is removed once copied. LOWW has none and
    // keeps its file.
    test::writeFile(myThirdpartyFolder / "EGLL.txt", "archive/thirdparty/Some%20Maker/EGLL.xml\r\n");
    tbloEntryCount = 1;
    lf_prepareTbloFolder();
    EXPECT_TRUE(fs::exists(tbloFolder / "EGLL.xml"));
    EXPECT_TRUE(fs::exists(tbloFolder / "LOWW.xml"));
    EXPECT_FALSE(fs::exists(myThirdpartyFolder / "EGLL.xml")) << "its redirect names the archived file";
    EXPECT_TRUE(fs::exists(myThirdpartyFolder / "EGLL.txt"));
    EXPECT_TRUE(fs::exists(myThirdpartyFolder / "LOWW.xml"));
    // One entry from the walk plus two copies.
    EXPECT_EQ(tbloEntryCount.load(), 3);
    EXPECT_TRUE(logHas("EGLL copied to TBLO/EGLL.xml\r\n"));
    EXPECT_TRUE(logHas("\n\r\n===> zip folder \"TBLO\", and mail to \"tblo@apronvista.invalid\" please!\\n\r\n"));
}

TEST_F(TbloStep, UnfitFilesStayAndAnEmptyTbloFolderGoes)
{
    // One week short: 11 is too few, while 12 was enough for EGLL in the test above.
    serveStock("EGLL", 11);
    serveStock("LOWW", 12);
    serveStock("KMCI", 12);
    generated("EGLL", "Some Maker", "");
    // The stock file has enough weeks, so the maker is what fails: an unknown publisher and a name
    // of only two letters.
    generated("LOWW", "unknown", "Ab");
    generated("KMCI", "TropicalSim", "");
    generated("EDDM", "Some Maker", ""); // no stock file on the server
    lf_prepareTbloFolder();
    // Nothing was copied and the walk left no entry, so the empty folder is removed.
    EXPECT_FALSE(fs::exists(tbloFolder));
    EXPECT_TRUE(fs::exists(myThirdpartyFolder / "EGLL.xml"));
    EXPECT_TRUE(fs::exists(myThirdpartyFolder / "LOWW.xml"));
    EXPECT_TRUE(fs::exists(myThirdpartyFolder / "EDDM.xml"));
    EXPECT_FALSE(fs::exists(myThirdpartyFolder / "KMCI.xml")) << "that publisher's KMCI is never used";
    EXPECT_TRUE(logHas("All your third party airports are done, no off line learning needed.\r\n"));
    EXPECT_EQ(tbloEntryCount.load(), 0);
}

TEST_F(TbloStep, AFolderWithWalkEntriesStaysWhenNothingIsCopied)
{
    // No stock file is served for EGLL, so it isn't copied. The walk's entry alone must keep the
    // folder from being removed.
    generated("EGLL", "Some Maker", "");
    fs::create_directories(tbloFolder);
    test::writeFile(tbloFolder / "EDDF.xml", "entry of the walk");
    lf_prepareTbloFolder();
    EXPECT_TRUE(fs::exists(tbloFolder / "EDDF.xml"));
}

} // namespace
} // namespace apv
