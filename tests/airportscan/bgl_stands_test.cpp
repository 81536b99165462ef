// Helipads and parking entries of an airport record as named stands.
#include "airportscan/parking_records.h"
#include "foundation/geodesy.h"
#include "scan_fixture.h"
#include "support/bgl_builder.h"

#include <gtest/gtest.h>

#include <limits>

namespace apv {
namespace {

using test::BglHelipad;
using test::BglParkingEntry;
using test::bglAirportFile;
using test::bglAirportRecord;
using test::bglHelipadRecord;
using test::bglParkingList;

// Packs helipad and parking subrecords into the bytes of an airport record, reads them back
// through the BGL reader, and checks both the stands that come out and the scan log lines about
// entries that were refused. standsOf makes the trip from subrecords to stands, and expectStands
// compares them one by one with literal rows, so the order matters as much as the values. The last
// test leaves out the bytes and hands ready-made stands to lf_reletterDuplicateStands, which
// checks the re-lettering apart from the reading.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr double halfPi = 1.5707963267948966;
// Expected for parking headings of 0 and of 360 degrees alike: an entry's 0 comes out as a full
// turn, whereas a helipad's heading stays 0.
constexpr double fullTurn = 6.283185307179586;

struct StandRow {
    const char* name;
    double lat;
    double lon;
    double heading; // radians
    // For a helipad this is half the width given in its record, so a width of 30 gives 15.
    double radiusMetres;
    bool cargo;
    bool ramp;
    bool heli;
};

class AirportStands : public test::ScanFolder {
protected:
    static std::vector<Stand> standsOf(const std::vector<std::string>& subrecords)
    {
        const std::vector<AirportFile> airports = test::readAirports(bglAirportFile({bglAirportRecord("EGLL", 25000, subrecords)}));
        // An EXPECT, because gtest's ASSERT macros return no value and do not compile in a
        // function that has to return one. The test therefore goes on after a failure, and the
        // next line must check for empty before it calls front().
        EXPECT_EQ(airports.size(), 1u);
        return airports.empty() ? std::vector<Stand>{} : airports.front().stands;
    }
    static void expectStands(const std::vector<Stand>& stands, const std::vector<StandRow>& rows)
    {
        // Stops before stands[i] could run past the end. It returns from this helper alone, so the
        // caller's checks of the scan log still run.
        ASSERT_EQ(stands.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const StandRow& row = rows[i];
            const Stand& s = stands[i];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(s.name, row.name);
            EXPECT_NEAR(s.position.lat, row.lat, 1e-6);
            EXPECT_NEAR(s.position.lon, row.lon, 1e-6);
            EXPECT_NEAR(s.heading, row.heading, 1e-6);
            // Stand keeps the radius in nautical miles of 1852 m. The tolerance leaves room for
            // float input: 199.9f is really about 199.899994.
            EXPECT_NEAR(s.radius * 1852, row.radiusMetres, 1e-4);
            EXPECT_EQ(s.cargo, row.cargo);
            EXPECT_EQ(s.ramp, row.ramp);
            EXPECT_EQ(s.heli, row.heli);
            EXPECT_FALSE(s.duplicateName) << "re-lettering clears the mark";
            // Holds for the entry with three airline codes too: they do not turn into options, and
            // the entry behind them is still read correctly.
            EXPECT_TRUE(s.options.empty());
        }
    }
};

TEST_F(AirportStands, EveryKindOfEntryInFileOrder)
{
    // Radii of 1.5 and 199.9 are kept while 1 and 200 are refused, which pins both limits. At the
    // same longitude, latitude -0.0005 is kept and 0.0005 refused.
    const std::vector<Stand> stands = standsOf({
        bglHelipadRecord({.lat = 51.473, .lon = -0.45, .width = 30}),
        bglHelipadRecord({.lat = 51.473, .lon = -0.45, .width = 30}), // the same place: skipped
        bglHelipadRecord({.lat = 51.474, .lon = -0.45, .width = 12}),
        bglParkingList({
            {.nameCode = 10, .number = 12, .type = 1, .radius = 30, .heading = 90, .lat = 51.470, .lon = -0.451},
            {.nameCode = 10, .number = 12, .type = 5, .radius = 40, .heading = 180, .lat = 51.471, .lon = -0.452},
            {.nameCode = 0, .number = 7, .type = 8, .radius = 20, .heading = 0, .lat = 51.472, .lon = -0.453},
            {.nameCode = 11, .number = 7, .type = 14, .radius = 20, .heading = 360, .lat = 51.475, .lon = -0.454,
             .airlineCodes = 3},
            {.nameCode = 37, .number = 4095, .type = 15, .radius = 1.5f, .heading = 45, .lat = 51.476, .lon = -0.455},
            {.nameCode = 12, .number = 5, .type = 2, .radius = 199.9f, .heading = 270, .lat = -0.0005, .lon = 0.01},
            {.nameCode = 2, .number = 3, .type = 11, .radius = 25, .heading = 10, .lat = 51.477, .lon = -0.456},
            {.nameCode = 1, .number = 1, .type = 0},  // no stand
            {.nameCode = 1, .number = 2, .type = 12}, // no stand
            {.nameCode = 1, .number = 3, .type = 13}, // no stand
            {.nameCode = 3, .number = 4, .radius = 1},
            {.nameCode = 3, .number = 5, .radius = 200},
            {.nameCode = 3, .number = 6, .radius = nan},
            {.nameCode = 3, .number = 7, .heading = inf},
            {.nameCode = 3, .number = 8, .lat = 0.0005, .lon = 0.01},
        }),
    });
    // Name codes 0 and 11 both give the bare number, so the two entries numbered 7 collide; at an
    // equal radius of 20 the earlier one keeps the plain name. Code 12 gives the letter A and code
    // 37 gives Z.
    expectStands(stands, {
                             {"helipad1", 51.473, -0.45, 0, 15, false, false, true},
                             {"helipad2", 51.474, -0.45, 0, 6, false, false, true},
                             // The larger of the two g12 keeps the plain name.
                             {"g12a", 51.470, -0.451, halfPi, 30, false, true, false},
                             {"g12", 51.471, -0.452, pi, 40, true, true, false},
                             {"7", 51.472, -0.453, fullTurn, 20, false, false, false},
                             {"7a", 51.475, -0.454, fullTurn, 20, false, true, false},
                             {"Z4095", 51.476, -0.455, pi / 4, 1.5, false, false, false},
                             {"A5", -0.0005, 0.01, 3 * halfPi, 199.9, false, true, false},
                             {"p3", 51.477, -0.456, 10 * degToRad, 25, false, false, false},
                         });
    EXPECT_TRUE(scanLogHas("double helipad London Heathrow (skipped) 51.473000,-0.450000"));
    EXPECT_EQ(scanLogCount("skipped position with radius "), 3);
    EXPECT_TRUE(scanLogHas("skipped position with radius 1.0 meters, in scenery/test.bgl"));
    EXPECT_TRUE(scanLogHas("skipped position with radius 200.0 meters, in scenery/test.bgl"));
    // NaN compares false with any bound, so a check that only asks whether the radius is too small
    // or too large would let it through.
    EXPECT_TRUE(scanLogHas("skipped position with radius NAN meters, in scenery/test.bgl"));
    EXPECT_TRUE(scanLogHas("skipped position np7 with heading inf, in scenery/test.bgl"));
    EXPECT_TRUE(scanLogHas("lat/lon: 0.000500,0.010000, incorrect (skipped) "));
    // One double helipad, three radii, one heading and one position make the six.
    EXPECT_EQ(scanLines().size(), 6u) << "types 0, 12 and 13 are skipped without a line";
}

TEST_F(AirportStands, EightEntriesOfOneNameGiveSevenByRadius)
{
    std::vector<BglParkingEntry> entries;
    // The radii rise from 11 to 18 in file order, so the letters must come out backwards.
    for (int i = 0; i < 8; ++i)
        entries.push_back({.nameCode = 10, .number = 1, .radius = 11.0f + i, .lat = 51.47 + i * 0.001});
    const std::vector<Stand> stands = standsOf({bglParkingList(entries)});
    std::vector<std::string> names;
    for (const Stand& s : stands)
        names.push_back(s.name);
    // The plain name and the letters a to f make seven names; the eighth entry finds none left and
    // is reported instead.
    EXPECT_EQ(names, (std::vector<std::string>{"g1f", "g1e", "g1d", "g1c", "g1b", "g1a", "g1"}));
    EXPECT_TRUE(scanLogHas("===> Warning more then 6 the same ids g1, in scenery/test.bgl"));
}

TEST_F(AirportStands, HelipadsWithoutAPlaceOrWidthAreSkippedAndKeepTheCountGapless)
{
    const std::vector<Stand> stands = standsOf({
        bglHelipadRecord({.lat = 0.0005, .lon = 0.01}),
        bglHelipadRecord({.lat = 51.48, .width = nan}),
        bglHelipadRecord({.lat = 51.48, .width = -inf}),
        bglHelipadRecord({.lat = 51.49, .width = 8}),
    });
    ASSERT_EQ(stands.size(), 1u);
    // The three refused helipads before it used up no number.
    EXPECT_EQ(stands[0].name, "helipad1");
    EXPECT_TRUE(scanLogHas("lat/lon helipad incorrect (skipped): 0.000500,0.010000"));
    EXPECT_TRUE(scanLogHas("helipad width nan incorrect (skipped): 51.480000,-0.450000"));
    EXPECT_TRUE(scanLogHas("helipad width -inf incorrect (skipped): 51.480000,-0.450000"));
}

TEST_F(AirportStands, OnlyTheFirstParkingListIsRead)
{
    const std::vector<Stand> stands = standsOf({
        bglParkingList({{.nameCode = 10, .number = 1}}),
        bglParkingList({{.nameCode = 10, .number = 2}}),
        bglHelipadRecord({}),
    });
    // The helipad behind the lists gives no stand either, though a default helipad is a valid one:
    // the first parking list ends the search for stands.
    ASSERT_EQ(stands.size(), 1u);
    EXPECT_EQ(stands[0].name, "g1");
}

TEST_F(AirportStands, ReletteringGoesByRadiusGroupByGroup)
{
    // Position and heading are the same for each stand, which leaves the radius and the order in
    // the list to decide the letters.
    const auto stand = [](const char* name, double radius, bool duplicate) {
        Stand s(name, {}, {51.47, -0.45}, 1.0, radius, false, true, false);
        s.duplicateName = duplicate;
        return s;
    };
    // In g1's group the radius 20 takes the plain name and 10 becomes g1a. In h2's group the first
    // 40 becomes h2, the second h2a and the 30 h2b. The stands keep their places in the list; only
    // the names move.
    std::vector<Stand> stands = {stand("g1", 10, false), stand("h2", 30, false), stand("g1a", 20, true),
                                 stand("h2a", 40, true), stand("h2b", 40, true), stand("g10", 50, false)};
    lf_reletterDuplicateStands(stands);
    std::vector<std::string> names;
    for (const Stand& s : stands) {
        names.push_back(s.name);
        EXPECT_FALSE(s.duplicateName);
    }
    // Equal radii keep the file's order; g10 is no member of g1's group.
    EXPECT_EQ(names, (std::vector<std::string>{"g1a", "h2b", "g1", "h2", "h2a", "g10"}));
}

} // namespace
} // namespace apv
