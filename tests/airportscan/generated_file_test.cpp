// Generated stand files and redirects as the stand files' reader and the
// file tasks meet them: a round trip through the reader, many tasks writing
// one file, and a redirect that cannot be written.
#include "airportscan/airport_link.h"
#include "airportscan/bgl_task.h"
#include "package_fixture.h"
#include "parking/park_airports.h"
#include "parking/stand_adjacency.h"
#include "parking/stand_file_queries.h"
#include "parking/stand_file_reader.h"
#include "records/stands.h"
#include "support/same_stands.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <thread>

namespace apv {
namespace {

namespace fs = std::filesystem;

// Runs the generating and linking functions on real files and checks what they leave behind on
// disk, in the scan log and in shared state. One test follows stands from BGL bytes to a generated
// file and back through the stand file reader; the others cover writers that compete for one file,
// a redirect that fails, and the lock around the linking. The 2020 edition is set for all of them.
class GeneratedFiles : public test::AddonPackages {
protected:
    void SetUp() override
    {
        AddonPackages::SetUp();
        msfs2020Par.value = true;
    }
};

TEST_F(GeneratedFiles, ReadBackWithTheSameStands)
{
    using Entry = test::BglParkingEntry;
    const std::string bytes = test::bglAirportFile({test::bglAirportRecord(
        "EGLL", 25000,
        {test::bglHelipadRecord({.lat = 51.4701, .lon = -0.4601, .width = 30.0f}),
         test::bglHelipadRecord({.lat = 51.4702, .lon = -0.4602}),
         test::bglParkingList({Entry{.nameCode = 10, .number = 12, .radius = 18.5f, .lat = 51.4711},
                               Entry{.nameCode = 10, .number = 12, .radius = 36.0f, .lat = 51.4712},
                               Entry{.nameCode = 10, .number = 2, .type = 5, .heading = 0.0f, .lat = 51.4713},
                               Entry{.nameCode = 12, .number = 1, .type = 8, .heading = 271.3f, .lat = 51.4714},
                               Entry{.nameCode = 0, .number = 7, .radius = 1.5f, .lat = 51.4715}})})});
    place("pkg-heathrow/scenery/egll.bgl", bytes);
    lf_toParkingPositions(community() / "pkg-heathrow/scenery/egll.bgl");
    // Two helipads and five parking entries.
    ASSERT_TRUE(scanLogHas("Generated EGLL.xml: 7 positions, of which 2 helipads"));

    std::vector<Stand> expected = test::readAirports(bytes).front().stands;
    // The generated file lists its stands by name, so the expected ones are put in the same order.
    // The comparison goes by character: digits come before capitals, capitals before small
    // letters, and g12 before g2.
    std::sort(expected.begin(), expected.end(), [](const Stand& a, const Stand& b) { return a.name < b.name; });
    parkAirport = Airport{"EGLL", "LHR", 51.47, -0.46, 83};
    stands.clear();
    ApfInfo info;
    QualityFactors factors = 0;
    ASSERT_EQ(gf_readApf("airports/my_thirdparty/EGLL.xml", info, factors), "");
    EXPECT_EQ(info.publisher, "unknown");
    // parkAirport carries 83, so 82 shows that the value came from the generated file.
    EXPECT_EQ(info.altitude, 82);
    // Numbered and with their neighbours, as the reader gives them.
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i].id = static_cast<std::int32_t>(i + 1);
    lf_computeAdjacentStands(expected);
    test::expectSameStands(expected, stands);
    std::vector<std::string> names;
    for (const Stand& s : stands)
        names.push_back(s.name);
    // Of the two entries numbered 12, the one with radius 36 keeps g12 and the one with 18.5
    // becomes g12a.
    EXPECT_EQ(names, (std::vector<std::string>{"7", "A1", "g12", "g12a", "g2", "helipad1", "helipad2"}));
}

TEST_F(GeneratedFiles, ManyTasksWritingOneFileLeaveOneWholeFile)
{
    constexpr int writers = 8;
    std::vector<std::thread> threads;
    // Writer w writes w stands, so the number of stands tells which writer a file came from.
    for (int w = 1; w <= writers; ++w)
        threads.emplace_back([w] {
            for (int round = 0; round < 20; ++round) {
                AirportFile airport;
                airport.icao = "EGLL";
                airport.publisher = "Some Maker";
                airport.altitude = 83;
                for (int s = 1; s <= w; ++s)
                    airport.stands.emplace_back("g" + std::to_string(s), StandOptions{}, LatLon{51.47, -0.45 + s * 0.001},
                                                1.0, 20.0, false, true, false);
                lf_generateAirportFile(airport);
            }
        });
    for (std::thread& t : threads)
        t.join();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((myThirdpartyFolder / "EGLL.xml").c_str()));
    const auto parkpos = doc.child("parkpositions").children("parkpos");
    const auto written = std::distance(parkpos.begin(), parkpos.end());
    EXPECT_GE(written, 1);
    EXPECT_LE(written, writers);
    // The count stored in the file and the stands listed in it must come from the same writer. A
    // mixture of two, say a count of 3 above 5 stands, would fail here even though it parses.
    EXPECT_EQ(doc.select_node("//parameter[@name='num_parkpos']").node().attribute("value").as_int(), written);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(myThirdpartyFolder))
        files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<fs::path>{"EGLL.xml"}) << "no temporary file is left";
    // Each of the 8 writers reports each of its 20 rounds, which makes 160 lines: no write may be
    // dropped because another is under way.
    EXPECT_EQ(scanLogCount("Generated EGLL.xml: "), writers * 20);
    EXPECT_FALSE(scanLogHas("did not succeed"));
}

TEST_F(GeneratedFiles, ARedirectThatCannotBeWrittenIsNoLink)
{
    fs::create_directories(myThirdpartyFolder / "EGKK.txt"); // a folder in the redirect's way
    const fs::path bgl = community() / "orbx-egkk-gatwick/scenery/egkk.bgl";
    place("orbx-egkk-gatwick/scenery/egkk.bgl", test::bglGatesAirportFile("EGKK", 2));
    AirportFile airport;
    airport.icao = "EGKK";
    int archived = -1;
    EXPECT_FALSE(lf_linkArchivedAirport(airport, archived, bgl));
    EXPECT_FALSE(addonAirportsFound);
    // The publisher is set although the link failed, and the generated file further down names the
    // same one.
    EXPECT_EQ(airport.publisher, "Orbx");
    EXPECT_TRUE(scanLogHas("===> airports/my_thirdparty/EGKK.txt could not be written, EGKK is not linked to "
                           "archive/thirdparty/Orbx/EGKK.xml"));
    EXPECT_FALSE(scanLogHas("thirdparty airport EGKK linked"));

    // Without its link the airport gets its stand file generated.
    lf_toParkingPositions(bgl);
    EXPECT_EQ(gf_readApfPublisher((myThirdpartyFolder / "EGKK.xml").string()), "Orbx");
    EXPECT_TRUE(addonAirportsFound);
}

// The publisher search of one airport does not wait for another airport's
// linking: it runs while the lock is held elsewhere.
TEST_F(GeneratedFiles, ThePublisherSearchRunsOutsideTheLinkLock)
{
    const fs::path bgl = community() / "orbx-egkk-gatwick/scenery/egkk.bgl";
    place("orbx-egkk-gatwick/scenery/egkk.bgl", test::bglGatesAirportFile("EGKK", 2));
    AirportFile airport;
    airport.icao = "EGKK";
    int archived = -1;
    // Taken before the task starts, so that the task cannot get through the linking first.
    std::unique_lock held(airportLinkMutex);
    // airport and archived are captured by reference and belong to the task until join; reading
    // them earlier would be a data race.
    std::thread task([&] { lf_linkArchivedAirport(airport, archived, bgl); });
    // Not a measure of speed: without the lock held the line comes at once;
    // the bound only keeps a fault from hanging the test.
    bool searched = false;
    // At most 3000 waits of 10 ms, about 30 seconds.
    for (int i = 0; i < 3000 && !searched; ++i) {
        searched = scanLogHas("publisher \"Orbx\" found");
        if (!searched)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An EXPECT on purpose of the flow: an ASSERT would return while the thread is still joinable,
    // and its destructor would then end the whole program.
    EXPECT_TRUE(searched);
    EXPECT_FALSE(scanLogHas("thirdparty airport EGKK linked")) << "the linking waits";
    // Must come before join, since the task is waiting for this lock and the two would otherwise
    // block each other for good.
    held.unlock();
    task.join();
    EXPECT_TRUE(scanLogHas("thirdparty airport EGKK linked to archive/thirdparty/Orbx/EGKK.xml"));
    EXPECT_EQ(airport.publisher, "Orbx");
}

} // namespace
} // namespace apv
