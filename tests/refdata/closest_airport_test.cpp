// The closest-airport search: its rules on small lists, and the latitude index
// against a plain scan of every airport over many random positions.
#include "refdata/airport_index.h"
#include "refdata/airports.h"
#include "refdata/closest_airport.h"
#include "refdata_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>

// The parking's stand look-up, installed in place of the real one.
namespace apv {
namespace fake {
std::map<std::string, std::pair<double, std::string>> closestStands;
std::vector<std::string> standQueries;
} // namespace fake

double lf_fakeClosestStand(const Airport& airport, const LatLon&, std::string& standId)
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

// Every rule holds for a list read from the file (indexed) and for one filled
// otherwise (scanned whole).
class Closest : public test::WorkFolder, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        test::WorkFolder::SetUp();
        gf_setClosestStandLookup(lf_fakeClosestStand);
    }
    void use(std::vector<Airport> list)
    {
        airports = std::move(list);
        if (GetParam())
            gf_indexAirports();
    }
};

TEST_P(Closest, FiveMilesIsInsideAndFivePointZeroOneOutside)
{
    use({lf_airportAt("AAAA", 5.0)});
    const double d = gf_distanceNm(origin, airports[0].position());
    ASSERT_LE(d, 5.0);
    ASSERT_GT(d, 5.0 - 1e-9);
    EXPECT_EQ(gf_closestAirport(origin)->code, "AAAA");
    use({lf_airportAt("AAAA", 5.01)});
    EXPECT_FALSE(gf_closestAirport(origin).has_value());
    use({});
    EXPECT_FALSE(gf_closestAirport(origin).has_value());
}

TEST_P(Closest, AnEqualDistanceDoesNotReplaceTheBest)
{
    use({lf_airportAt("AAAA", 3.0), lf_airportAt("BBBB", 3.0)});
    EXPECT_EQ(gf_closestAirport(origin)->code, "AAAA");
    EXPECT_TRUE(fake::standQueries.empty()); // BBBB never became a neighbour
}

TEST_P(Closest, TheReplacedBestIsTheNeighbourAndTheStandsDecide)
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
        std::vector<Airport> list;
        for (const auto& [code, nm] : c.airports)
            list.push_back(lf_airportAt(code, nm));
        use(std::move(list));
        fake::closestStands = c.stands;
        fake::standQueries.clear();
        EXPECT_EQ(gf_closestAirport(origin)->code, c.expected);
        EXPECT_EQ(fake::standQueries, c.queries);
    }
    EXPECT_TRUE(logHas("Airport BBBB is closest, neighbour is AAAA"));
    EXPECT_TRUE(logHas("Airport BBBB is closest, but stand A12 at neighbouring airport AAAA is closest at 185 meters ..."));
}

INSTANTIATE_TEST_SUITE_P(Lists, Closest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Indexed" : "WholeList"; });

// The search's rule said as plainly as possible: every airport measured, in list order.
struct Scan {
    int best = -1;
    int neighbour = -1;
};

Scan lf_wholeScan(const LatLon& position)
{
    Scan scan;
    double bestDistance = 100.0;
    for (std::size_t i = 0; i < airports.size(); ++i) {
        const double d = gf_distanceNm(position, airports[i].position());
        if (d <= 5.0 && d < bestDistance) {
            scan.neighbour = scan.best;
            scan.best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return scan;
}

double lf_standNm(const Airport& airport)
{
    auto it = fake::closestStands.find(airport.code);
    return it == fake::closestStands.end() ? 100.0 : it->second.first;
}

// Airports in clusters (so that neighbours happen), some on top of each other
// (ties), clusters at the poles and across the antimeridian, scattered ones,
// and a few the latitude band cannot place.
struct World {
    std::mt19937 random{20240611};
    std::vector<LatLon> spots;   // cluster centres
    std::vector<LatLon> queries;

    double uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); }
    LatLon near(const LatLon& p, double maxNm) { return gf_destinationPoint(p, uniform(0, 2 * pi), uniform(0, maxNm) * 6076.12); }

    World()
    {
        std::vector<LatLon> places;
        for (int c = 0; c < 700; ++c)
            spots.push_back({uniform(-89.0, 89.0), uniform(-180.0, 180.0)});
        for (double lat : {90.0, -90.0, 89.97, -89.99})
            for (double lon : {0.0, 45.0, -135.0})
                spots.push_back({lat, lon});
        for (double lon : {180.0, -180.0, 179.98, -179.97})
            for (double lat : {0.0, 51.5, -33.9, 66.6})
                spots.push_back({lat, lon});
        for (const LatLon& spot : spots) {
            const int count = 1 + static_cast<int>(random() % 12);
            for (int i = 0; i < count; ++i)
                places.push_back(near(spot, 8.0));
        }
        for (int i = 0; i < 2000; ++i)
            places.push_back({uniform(-90.0, 90.0), uniform(-180.0, 180.0)});
        for (int i = 0; i < 400; ++i) // on top of another airport
            places.push_back(places[random() % places.size()]);
        // The haversine puts 180,-170 on 0,10; NaN and 95 degrees are nowhere.
        places.push_back({180.0, -170.0});
        places.push_back({std::numeric_limits<double>::quiet_NaN(), 10.0});
        places.push_back({95.0, 10.0});
        places.push_back({0.01, 400.0});
        places.push_back({10.0, std::numeric_limits<double>::infinity()});

        // Codes in an order unrelated to the places, then sorted as the file reader sorts.
        std::vector<int> order(places.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::shuffle(order.begin(), order.end(), random);
        airports.clear();
        for (std::size_t i = 0; i < places.size(); ++i)
            airports.push_back(Airport{fmt::format("A{:05d}", order[i]), "", places[i].lat, places[i].lon, 0.0});
        std::sort(airports.begin(), airports.end(), [](const Airport& a, const Airport& b) { return a.code < b.code; });
        for (const Airport& airport : airports)
            if (random() % 3 == 0)
                fake::closestStands[airport.code] = {uniform(0.0, 0.3), "S" + airport.code};

        for (int i = 0; i < 1500; ++i)
            queries.push_back(near(airports[random() % airports.size()].position(), 7.0));
        for (int i = 0; i < 300; ++i)
            queries.push_back(near(spots[700 + random() % (spots.size() - 700)], 6.0));
        for (int i = 0; i < 100; ++i)
            queries.push_back({uniform(-90.0, 90.0), uniform(-180.0, 180.0)});
        for (int i = 0; i < 100; ++i)
            queries.push_back(airports[random() % airports.size()].position());
        for (const LatLon& odd : std::initializer_list<LatLon>{{90.0, 0.0}, {-90.0, 123.0}, {0.0, 180.0}, {0.0, -180.0},
                                                               {51.5, 185.0}, {51.5, -190.0}, {0.0, 10.0},
                                                               {std::numeric_limits<double>::quiet_NaN(), 0.0},
                                                               {95.0, 10.0}, {0.0, 400.0}})
            queries.push_back(odd);
    }
};

class ClosestIndex : public test::WorkFolder {
protected:
    void SetUp() override
    {
        test::WorkFolder::SetUp();
        gf_setClosestStandLookup(lf_fakeClosestStand);
    }
};

TEST_F(ClosestIndex, FindsWhatAScanOfEveryAirportFinds)
{
    World world;
    gf_indexAirports();
    int found = 0;
    int neighbours = 0;
    for (const LatLon& query : world.queries) {
        const Scan scan = lf_wholeScan(query);
        std::vector<std::string> expectedQueries;
        std::string expected = "none";
        if (scan.best >= 0) {
            const Airport& best = airports[scan.best];
            expected = best.code;
            if (scan.neighbour >= 0) {
                const Airport& neighbour = airports[scan.neighbour];
                expectedQueries = {best.code, neighbour.code};
                if (lf_standNm(best) > lf_standNm(neighbour))
                    expected = neighbour.code;
                ++neighbours;
            }
            ++found;
        }
        fake::standQueries.clear();
        const std::optional<Airport> closest = gf_closestAirport(query);
        ASSERT_EQ(closest ? closest->code : "none", expected) << query.lat << "," << query.lon;
        ASSERT_EQ(fake::standQueries, expectedQueries) << query.lat << "," << query.lon;
    }
    // The positions must have tried the rules, not only found nothing.
    EXPECT_GT(found, 1000);
    EXPECT_GT(neighbours, 300);
}

TEST_F(ClosestIndex, ReachesAcrossAPoleAndTheAntimeridian)
{
    struct Case {
        const char* name;
        LatLon airport;
        LatLon position;
    } cases[] = {
        {"across the north pole", {89.99, 0.0}, {89.95, 180.0}},
        {"across the south pole", {-89.99, 90.0}, {-89.96, -90.0}},
        {"across the antimeridian", {10.0, 179.99}, {10.0, -179.98}},
        {"a longitude past half a turn", {10.0, -180.0}, {10.0, 180.01}},
        {"a latitude past the pole", {180.0, -170.0}, {0.0, 10.0}},
    };
    for (const Case& c : cases) {
        airports = {Airport{"AAAA", "", c.airport.lat, c.airport.lon, 0.0}};
        gf_indexAirports();
        ASSERT_EQ(lf_wholeScan(c.position).best, 0) << c.name;
        EXPECT_TRUE(gf_closestAirport(c.position).has_value()) << c.name;
    }
}

} // namespace
} // namespace apv
