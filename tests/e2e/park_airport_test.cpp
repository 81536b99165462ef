// The park airport over a whole run: chosen and loaded on the ground at
// Frankfurt, left with its learned file saved when the user flies away,
// another one taken in the air and loaded before the landing, and the
// learned file read back by the next start.
#include "e2e/world.h"

#include "support/read_file.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <pugixml.hpp>

#include <csignal>
#include <regex>

namespace apv::e2e {
namespace {

namespace fs = std::filesystem;

// A26 at Frankfurt, and an airfield 45 nm north of Frankfurt for this test.
constexpr double standLat = 50.04862;
constexpr double standLon = 8.56972;
constexpr double fieldLat = 50.7833;

std::string lf_groundAtFrankfurt()
{
    return "title=Airbus A320 Neo Lufthansa\natc_model=A20N\n"
           "at 0 lat=50.04862 lon=8.56972 alt=364 agl=0 gs=0 heading=337 on_ground=1\n";
}

// On the stand until second 100, then north at 5000 ft, 2 nm every 5 seconds,
// and down onto the airfield.
std::string lf_flightToTheField()
{
    std::string text = lf_groundAtFrankfurt();
    int t = 100;
    double lat = standLat;
    for (; lat < fieldLat - 2.0 / 60; lat += 2.0 / 60, t += 5)
        text += fmt::format("at {} lat={:.5f} lon={:.5f} alt=5400 agl=5000 gs=300 heading=0 on_ground=0\n", t, lat,
                            standLon);
    text += fmt::format("at {} lat={:.5f} lon={:.5f} alt=1500 agl=1000 gs=140 heading=0 on_ground=0\n", t, fieldLat,
                        standLon);
    text += fmt::format("at {} lat={:.5f} lon={:.5f} alt=500 agl=0 gs=0 heading=0 on_ground=1\n", t + 10, fieldLat,
                        standLon);
    return text;
}

std::string lf_replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class ParkAirportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(apvaProgram()))
            GTEST_SKIP() << "apva is not built";
        // The add-on airport scan of a first start would empty the user's stand file folders.
        options.settings = {{"SCAN_AIRPORTS", "false"}};
        options.simScenarioText = lf_flightToTheField();
    }

    // The stock file of Frankfurt as a local add-on file, its stands well
    // learnt: soft learning is switched off there, a per-airport change that
    // the learned file keeps.
    void placeStandFiles(World& w) const
    {
        const std::string stock =
            test::readFile(fs::path(APVA_SOURCE_DIR) / "data/downloads/MSFS/archive/stock/EDDF.xml");
        std::string local = lf_replaced(stock, R"(name="Qf_real" value="38")", R"(name="Qf_real" value="60")");
        local = lf_replaced(local, R"(name="publisher" value="stock")", R"(name="publisher" value="simaddon")");
        fs::create_directories(w.work() / "airports/my_simaddon");
        test::writeFile(w.work() / "airports/my_simaddon/EDDF.xml", local);

        std::string field = "<?xml version=\"1.0\"?>\r\n<meta><info name=\"author\" value=\"APVA\"/>"
                            "<info name=\"version\" value=\"10.8.2\"/><info name=\"date\" value=\"Mar 01 2024\"/></meta>\r\n"
                            "<parameters><parameter name=\"airport_name\" value=\"Test Field\"/>"
                            "<parameter name=\"publisher\" value=\"Test Sceneries\"/>"
                            "<parameter name=\"altitude\" value=\"500\"/></parameters>\r\n<parkpositions>";
        for (int i = 0; i < 3; ++i)
            field += fmt::format(R"(<parkpos id="T{}" latitude="{:.6f}" longitude="8.571600" heading="90" radius="25"/>)",
                                 i + 1, fieldLat + 0.0008 * i);
        field += "</parkpositions>\r\n";
        fs::create_directories(w.work() / "airports/my_thirdparty");
        test::writeFile(w.work() / "airports/my_thirdparty/EDTY.xml", field);

        const fs::path table = w.work() / "input/airports_msfs.xml";
        test::writeFile(table, lf_replaced(test::readFile(table), "</airports>",
                                           fmt::format(R"(  <airport code="EDTY" iata="" lat="{}" lon="8.5706" alt="500"/>)"
                                                       "\n</airports>",
                                                       fieldLat)));
    }

    WorldOptions options;
};

TEST_F(ParkAirportRun, ChosenOnTheGroundLeftInFlightAnotherTakenAndTheLearningKept)
{
    World w(options);
    placeStandFiles(w);
    ASSERT_TRUE(w.startApva());
    ASSERT_TRUE(w.waitForLog("Waiting for MSFS 2020 ...", 90s)) << w.tail();
    w.startSimulator();
    w.clock().setPace(1);

    // On the stand at Frankfurt: chosen, loaded, the stand kept as the reserved one.
    ASSERT_TRUE(w.waitForLog("Airport file read from \"airports/my_simaddon/EDDF.xml\" for Frankfurt am Main", 90s))
        << w.tail();
    ASSERT_LT(w.clock().seconds(), 100) << "the run start took too many simulator seconds";
    std::string log = w.log();
    EXPECT_NE(log.find("User aircraft on the ground at EDDF\r\nThe park airport is EDDF (FRA)"), std::string::npos)
        << w.tail();
    EXPECT_NE(log.find("num_parkpos             : 46"), std::string::npos) << w.tail();
    EXPECT_TRUE(waitUntil([&] { return test::readFile(w.work() / "airports/my_park_airports.txt").find("EDDF,A26") !=
                                       std::string::npos; },
                          30s))
        << test::readFile(w.work() / "airports/my_park_airports.txt");

    // Away to the north: out of sight beyond 20 nm, left and saved.
    w.clock().setPace(6);
    ASSERT_TRUE(w.waitForLog("EDDF (FRA) is out of sight", 120s)) << w.tail();
    ASSERT_TRUE(w.waitForLog("\"airports/learned/simaddon/EDDF.xml\" saved with 0 updates and one or more parameter "
                             "changes",
                             30s))
        << w.tail();
    pugi::xml_document learned;
    ASSERT_TRUE(learned.load_file((w.work() / "airports/learned/simaddon/EDDF.xml").c_str()));
    EXPECT_STREQ(learned.select_node("/parameters/parameter[@name='LEARN_SOFT']").node().attribute("value").value(),
                 "false");

    // The airfield of the list in sight: taken, loaded at the next step, kept through the landing.
    ASSERT_TRUE(w.waitForLog("EDTY in sight at", 120s)) << w.tail();
    ASSERT_TRUE(w.waitForLog("Airport file read from \"airports/my_thirdparty/EDTY.xml\" for Test Field", 60s))
        << w.tail();
    const double landed = w.clock().seconds() + 40;
    ASSERT_TRUE(waitUntil([&] { return w.clock().seconds() > landed; }, 60s));
    log = w.log();
    EXPECT_EQ(log.find("Teleport"), std::string::npos) << w.tail();
    EXPECT_EQ(log.find("EDTY is out of sight"), std::string::npos) << w.tail();
    w.signalApva(SIGTERM);
    ASSERT_EQ(w.waitForExit(60s), 0) << w.tail();
    EXPECT_EQ(w.log().find("Error "), std::string::npos) << w.tail();

    // The next start at Frankfurt reads what the first one saved.
    w.stopSimulator();
    test::writeFile(w.root() / "simulator" / "scenario.txt", lf_groundAtFrankfurt());
    ASSERT_TRUE(w.startApva());
    w.startSimulator();
    w.clock().setPace(1);
    ASSERT_TRUE(w.waitForLog("Read from learned airport file: \"airports/learned/simaddon/EDDF.xml\"", 120s)) << w.tail();
    log = w.log();
    EXPECT_TRUE(std::regex_search(log.substr(log.find("Read from learned airport file")),
                                  std::regex("LEARN_SOFT +: false")))
        << w.tail();
    w.signalApva(SIGTERM);
    EXPECT_EQ(w.waitForExit(60s), 0) << w.tail();
}

} // namespace
} // namespace apv::e2e
