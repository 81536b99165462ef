// The demo's simulator install (data/community): its add-on airport is named
// Aerosoft's by the shipped data base and linked to the stand file that the
// download stand-in serves, in both editions.
#include "download_server.h"
#include "package_fixture.h"
#include "foundation/folders.h"
#include "parking/park_airports.h"
#include "parking/stand_file_location.h"
#include "parking/stand_file_reader.h"
#include "refdata/dbase.h"

#include <gtest/gtest.h>

namespace apv {
namespace {

namespace fs = std::filesystem;

// Scans a copy of the shipped demo packages with the shipped data base and follows the resulting
// redirect until the stands are read. The base class's SetUp has to run first, because it points
// downloadBaseUrl at an address where nothing answers and fills the Community path that is
// replaced here. The test then runs scan, redirect and reader once for each edition, with a local
// server delivering the archived file.
class DemoPackage : public test::AddonPackages {
protected:
    void SetUp() override
    {
        AddonPackages::SetUp();
        server.start();
        downloadBaseUrl = server.baseUrl();
        fs::create_directories(inputFolder);
        fs::remove_all(community());
        fs::copy(fs::path(APVA_SOURCE_DIR) / "data/community", community(), fs::copy_options::recursive);
        ASSERT_TRUE(gf_readDbase());
    }
    void TearDown() override
    {
        server.stop();
        AddonPackages::TearDown();
    }
    standin::DownloadServer server{APVA_DOWNLOADS_DIR};
};

TEST_F(DemoPackage, FrankfurtIsLinkedToAerosoftsArchivedFile)
{
    for (bool edition2020 : {true, false}) {
        SCOPED_TRACE(edition2020 ? "2020" : "2024");
        msfs2020Par.value = edition2020;
        // Otherwise the redirect written for 2020 would still be there and could satisfy the
        // checks for 2024.
        gf_removeFolderFiles(myThirdpartyFolder);
        ASSERT_TRUE(scan());
        const std::string log = scanLogText();
        EXPECT_NE(log.find("publisher \"Aerosoft\" found"), std::string::npos) << log;
        EXPECT_NE(log.find("thirdparty airport EDDF linked to archive/thirdparty/Aerosoft/EDDF.xml"), std::string::npos);
        // The scan log starts a line with this arrow when an airport has more stands than its
        // archived file.
        EXPECT_EQ(log.find("===> "), std::string::npos) << "no more stands than the archived file: " << log;
        EXPECT_EQ(test::readFile(myThirdpartyFolder / "EDDF.txt"), "archive/thirdparty/Aerosoft/EDDF.xml\r\n");
        EXPECT_FALSE(fs::exists(myThirdpartyFolder / "EDDF.xml"));

        parkAirport = Airport{"EDDF", "FRA", 50.0333, 8.5706, 364};
        const std::string path = gf_apfPath("EDDF");
        ASSERT_EQ(path, "archive/thirdparty/Aerosoft/EDDF.xml");
        stands.clear();
        ApfInfo info;
        QualityFactors factors = 0;
        ASSERT_EQ(gf_readApf(path, info, factors), "");
        EXPECT_EQ(info.publisher, "Aerosoft");
        EXPECT_GT(stands.size(), 40u);
    }
}

} // namespace
} // namespace apv
