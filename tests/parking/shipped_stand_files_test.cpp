// The stand files that the download stand-in serves for the demo read as the
// program reads them from the maker's server.
#include "foundation/settings.h"
#include "parking/stand_file_location.h"
#include "parking/stand_file_queries.h"
#include "parking/stand_file_reader.h"
#include "parking_fixture.h"
#include "refdata/download.h"

#include <gtest/gtest.h>

namespace apv {
namespace {

// Serves the files of the source tree in place of the temporary folder, so these tests read the
// real data and must not write to the served root.
class ShippedStandFiles : public test::ServedParkingFolder {
protected:
    void SetUp() override
    {
        test::ServedParkingFolder::SetUp();
        // Set after the base SetUp, which makes EGLL the park airport.
        parkAirport = Airport{"EDDF", "FRA", 50.0333, 8.5706, 364};
    }
    std::filesystem::path servedRoot() const override
    {
        return std::filesystem::path(APVA_SOURCE_DIR) / "data/downloads";
    }
};

TEST_F(ShippedStandFiles, EveryArchivedFileReadsWhole)
{
    const struct {
        const char* redirect; // into my_thirdparty, or none
        bool msfs2020;
        const char* serverPath;
        const char* publisher;
    } cases[] = {
        {nullptr, true, "archive/stock/EDDF.xml", "stock"},
        {"archive/simaddon/EDDF.xml", true, "archive/simaddon/EDDF.xml", "simaddon"},
        {"archive/thirdparty/Aerosoft/EDDF.xml", true, "archive/thirdparty/Aerosoft/EDDF.xml", "Aerosoft"},
        {"archive/thirdparty/Aerosoft/EDDF.xml", false, "archive/thirdparty/Aerosoft/EDDF.xml", "Aerosoft"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverPath);
        msfs2020Par.value = c.msfs2020;
        // The redirect of the row before has to go, or the first kind of row, without one, would
        // not get the stock path.
        std::filesystem::remove(myThirdpartyFolder / "EDDF.txt");
        // The text file is named after the airport, and its one line becomes the path that
        // gf_apfPath() returns.
        if (c.redirect != nullptr)
            test::writeFile(myThirdpartyFolder / "EDDF.txt", std::string(c.redirect) + "\r\n");
        const std::string path = gf_apfPath("EDDF");
        ASSERT_EQ(path, c.serverPath);
        // Emptied so that the count below cannot be met by the stands of the row before.
        stands.clear();
        ApfInfo info;
        QualityFactors factors = 0;
        // An empty string means success; otherwise the assertion prints the text returned.
        ASSERT_EQ(gf_readApf(path, info, factors), "");
        EXPECT_EQ(info.publisher, c.publisher);
        EXPECT_EQ(info.airportName, "Frankfurt am Main");
        EXPECT_EQ(info.altitude, 364);
        EXPECT_GT(stands.size(), 40u);
    }
    EXPECT_FALSE(logHas("exception")) << logText();
    EXPECT_FALSE(logHas("===>")) << logText();
}

TEST_F(ShippedStandFiles, TheDemoUserStandsOnAStandOfTheStockFile)
{
    ApfInfo info;
    QualityFactors factors = 0;
    ASSERT_EQ(gf_readApf("archive/stock/EDDF.xml", info, factors), "");
    const LatLon user{50.04862, 8.56972}; // data/scenarios/eddf.sim
    // Compares by distance alone, so the result does not depend on the order of the stands in the
    // file.
    const auto nearest = std::min_element(stands.begin(), stands.end(), [&](const Stand& a, const Stand& b) {
        return gf_distanceNm(a.position, user) < gf_distanceNm(b.position, user);
    });
    EXPECT_EQ(nearest->name, "A26");
    // Distances are in nautical miles of 1852 m, so the user has to be within 5 m of the stand's
    // position.
    EXPECT_LT(gf_distanceNm(nearest->position, user) * 1852, 5.0);
    EXPECT_TRUE(gf_offlineLearningSuitable("EDDF"));
    // A factor of -1 would mean that no stand in the file has an option.
    EXPECT_GE(gf_realQualityFactor(factors), 0);
}

} // namespace
} // namespace apv
