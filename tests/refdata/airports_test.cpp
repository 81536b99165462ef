#include "foundation/errors.h"
#include "foundation/paths.h"
#include "refdata/airports.h"
#include "refdata/closest_airport.h"
#include "refdata_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// The parking's stand look-up this test binary links instead of the real one.
namespace apv {
namespace fake {
std::map<std::string, std::pair<double, std::string>> closestStands;
std::vector<std::string> standQueries;
} // namespace fake

double gf_readDestApfForClosestStand(const Airport& airport, const LatLon&, std::string& standId)
{
    fake::standQueries.push_back(airport.code);
    auto it = fake::closestStands.find(airport.code);
    if (it == fake::closestStands.end())
        return 100.0;
    standId = it->second.second;
    return it->second.first;
}

namespace {

const LatLon origin{47.0, 8.0};

// The farthest latitude north of origin that is still at most nm away.
double lf_latitudeAt(double nm)
{
    double lat = origin.lat + nm / 60.0;
    while (gf_distanceNm(origin, {lat, origin.lon}) > nm)
        lat = std::nextafter(lat, -90.0);
    while (gf_distanceNm(origin, {std::nextafter(lat, 90.0), origin.lon}) <= nm)
        lat = std::nextafter(lat, 90.0);
    return lat;
}

Airport lf_airportAt(const std::string& code, double nm)
{
    return Airport{code, "", lf_latitudeAt(nm), origin.lon, 0.0};
}

class Closest : public test::WorkFolder {};

TEST_F(Closest, FiveMilesIsInsideAndFivePointZeroOneOutside)
{
    airports = {lf_airportAt("AAAA", 5.0)};
    const double d = gf_distanceNm(origin, airports[0].position());
    ASSERT_LE(d, 5.0);
    ASSERT_GT(d, 5.0 - 1e-9);
    EXPECT_EQ(gf_closestAirport(origin)->code, "AAAA");
    airports = {lf_airportAt("AAAA", 5.01)};
    EXPECT_FALSE(gf_closestAirport(origin).has_value());
    airports.clear();
    EXPECT_FALSE(gf_closestAirport(origin).has_value());
}

TEST_F(Closest, AnEqualDistanceDoesNotReplaceTheBest)
{
    airports = {lf_airportAt("AAAA", 3.0), lf_airportAt("BBBB", 3.0)};
    EXPECT_EQ(gf_closestAirport(origin)->code, "AAAA");
    EXPECT_TRUE(fake::standQueries.empty()); // BBBB never became a neighbour
}

TEST_F(Closest, TheReplacedBestIsTheNeighbourAndTheStandsDecide)
{
    struct Case {
        std::vector<std::pair<const char*, double>> airports;
        std::map<std::string, std::pair<double, std::string>> stands;
        const char* expected;
        std::vector<std::string> queries;
    } cases[] = {
        // A closer airport later in code order: the stands decide.
        {{{"AAAA", 4.0}, {"BBBB", 2.0}}, {{"AAAA", {0.1, "A12"}}, {"BBBB", {0.5, "B1"}}}, "AAAA", {"BBBB", "AAAA"}},
        {{{"AAAA", 4.0}, {"BBBB", 2.0}}, {{"AAAA", {0.5, "A12"}}, {"BBBB", {0.1, "B1"}}}, "BBBB", {"BBBB", "AAAA"}},
        // Equal stand distances (no stand files: 100 each) keep the best.
        {{{"AAAA", 4.0}, {"BBBB", 2.0}}, {}, "BBBB", {"BBBB", "AAAA"}},
        // The closer airport first in code order needs no comparison.
        {{{"AAAA", 2.0}, {"BBBB", 4.0}}, {{"BBBB", {0.0, "B1"}}}, "AAAA", {}},
        // 4, 2, 3 in code order: the neighbour is the first, not the third.
        {{{"AAAA", 4.0}, {"BBBB", 2.0}, {"CCCC", 3.0}}, {{"CCCC", {0.0, "C1"}}}, "BBBB", {"BBBB", "AAAA"}},
    };
    for (const Case& c : cases) {
        airports.clear();
        for (const auto& [code, nm] : c.airports)
            airports.push_back(lf_airportAt(code, nm));
        fake::closestStands = c.stands;
        fake::standQueries.clear();
        EXPECT_EQ(gf_closestAirport(origin)->code, c.expected);
        EXPECT_EQ(fake::standQueries, c.queries);
    }
    EXPECT_TRUE(logHas("Airport BBBB is closest, neighbour is AAAA"));
    EXPECT_TRUE(logHas("Airport BBBB is closest, but stand A12 at neighbouring airport AAAA is closest at 185 meters ..."));
}

class AirportsFile : public test::WorkFolder {
protected:
    void SetUp() override
    {
        test::WorkFolder::SetUp();
        std::filesystem::create_directories(dir / inputFolder);
    }
    void write(const std::string& xml) { test::writeFile(dir / inputFolder / airportsMsfsFileName, xml); }
    std::string failure()
    {
        try {
            gf_readAirports();
        } catch (const UserErrorException& e) {
            return e.what();
        }
        return "no failure";
    }
    const std::string path = (inputFolder / airportsMsfsFileName).string();
};

TEST_F(AirportsFile, ReadsSortsAndReadsOnlyOnce)
{
    write(R"(<airports><airport code="LSZH" iata="ZRH" lat="47.4647" lon="8.5492" alt="1416"/>)"
          R"(<airport code="EDDF" iata="FRA" lat="50.0333" lon="8.5706" alt="364"/><other/>)"
          R"(<airport lat="1" lon="2" alt="3"/></airports>)");
    EXPECT_TRUE(gf_readAirports());
    ASSERT_EQ(airports.size(), 3u);
    EXPECT_EQ(airports[0].code, "");
    EXPECT_EQ(airports[1].code, "EDDF");
    EXPECT_EQ(airports[2].displayText(), "LSZH (ZRH)");
    EXPECT_DOUBLE_EQ(airports[2].lat, 47.4647);
    EXPECT_EQ(airports[2].alt, 1416.0);
    EXPECT_TRUE(logHas("3 airports read from \"" + path + "\""));
    write("<airports/>");
    EXPECT_TRUE(gf_readAirports()); // not read again
    EXPECT_EQ(airports.size(), 3u);
}

TEST_F(AirportsFile, FailuresAreError88)
{
    struct Case {
        const char* xml;
        std::string message;
    } cases[] = {
        {"<airports><airport", "88: " + path + " not loaded "},
        {"<other/>", "88: " + path + " not found"},
        {R"(<airports><airport code="EDDF" lat="50" lon="x8" alt="364"/></airports>)", "88: airport EDDF: attribute lon"},
        {R"(<airports><airport code="EDDF" lat="50" lon="8"/></airports>)", "88: airport EDDF: attribute alt"},
    };
    for (const Case& c : cases) {
        write(c.xml);
        EXPECT_EQ(failure().rfind(c.message, 0), 0u) << c.xml << " gave " << failure();
        EXPECT_FALSE(airportsRead);
    }
    std::filesystem::remove(dir / inputFolder / airportsMsfsFileName);
    EXPECT_EQ(failure().rfind("88: " + path + " not loaded ", 0), 0u);
}

TEST(AirportTexts, DisplayFindAndMentions)
{
    EXPECT_EQ((Airport{"", "", 0, 0, 0}).displayText(), "?");
    EXPECT_EQ((Airport{"EGLL", "", 0, 0, 0}).displayText(), "EGLL");
    EXPECT_EQ((Airport{"", "LHR", 0, 0, 0}).displayText(), "? (LHR)");
    airports = {{"EDDF", "FRA", 50.03, 8.57, 364}, {"EGLL", "LHR", 51.47, -0.46, 83}};
    EXPECT_EQ(gf_findAirport("EGLL")->iata, "LHR");
    EXPECT_FALSE(gf_findAirport("egll").has_value());
    const Airport& egll = airports[1];
    EXPECT_TRUE(gf_textMentionsAirport("pkg-EGLL-heathrow", egll));
    EXPECT_TRUE(gf_textMentionsAirport("pkg-egll-heathrow", egll));
    EXPECT_FALSE(gf_textMentionsAirport("pkg-Egll-heathrow", egll));
    EXPECT_FALSE(gf_textMentionsAirport("pkg EGLL heathrow", egll));
}

TEST_F(AirportsFile, NamesAreOptionalAndTheFirstNameWins)
{
    EXPECT_FALSE(gf_readAirportNames());
    EXPECT_TRUE(logHas("0 airport names read from"));
    test::writeFile(dir / inputFolder / "airports_msfs_names.xml",
                    R"(<AirportNames><airport ICAO="EGLL" name="London Heathrow"/>)"
                    R"(<airport ICAO="EGLL" name="Heathrow again"/><airport ICAO="EDDF" name="Frankfurt/Main"/></AirportNames>)");
    EXPECT_TRUE(gf_readAirportNames());
    EXPECT_EQ(airportNames.at("EGLL"), "London Heathrow");
    EXPECT_EQ(airportNames.size(), 2u);
}

} // namespace
} // namespace apv
