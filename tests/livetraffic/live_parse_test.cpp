/*
 * Feeds single JSON lines to the global trafficClient and checks what becomes of them: a
 * LiveRecord, a silent drop or a refusal written to the log. The table cases change one good
 * airborne line and set its surroundings, such as pressure, range and park airport, before
 * processLine reads jsonRecord. The tests after the table look at what outlasts a line: the
 * traffic clock, collected ids, the blocked callsign and the refusals remembered until reset().
 * Client, range and hooks are globals, so the scene is set before parsing, and both fixtures reset
 * the client when a test ends.
 */
#include "foundation/log.h"
#include "foundation/settings.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/traffic_client.h"
#include "records/track_point.h"
#include "refdata/airports.h"
#include "shell/main_window.h"
#include "shell/run_state.h"
#include "shell/status_line.h"
#include "simlink/queues.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "traffic_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using namespace apv;
using nlohmann::json;

namespace {

// Serves as the receiver's position and as the park airport's place, so distances in the cases
// count from here. It equals the EHAM row of the airports.
const LatLon amsterdam{52.3086, 4.7639};

// Returns a new value at each call, so a case can change its line without touching the next one's.
json lf_baseLine() { return test::airborneLine(); }

// The clock of the lines, and the airports by both their codes.
void lf_setScene()
{
    // A fixed clock makes the time stamp window independent of the day the tests run. Stamps in
    // the cases are therefore given relative to test::lineClock.
    rtNow = [] { return test::lineClock; };
    airports = {Airport{"EGLL", "LHR", 51.4706, -0.4619, 83}, Airport{"EHAM", "AMS", 52.3086, 4.7639, -11},
                Airport{"LEBL", "BCN", 41.2971, 2.0785, 14}};
}

// The surroundings of a line. The defaults let the base line through unchanged, so a case names
// just the members that matter to it.
struct Env {
    // 1013 leaves altitudes as sent. A difference of 10 shifts them by 300 ft: 2000 ft becomes
    // 2300 at 1023.
    int qnh = 1013;
    std::optional<double> airportElevation;
    // Without a value the hook returns a default ParkAirportPlace, which stands for no park
    // airport, and ground lines are dropped.
    std::optional<ParkAirportPlace> parkAirport;
    bool autoRangeAtAirport = false;
    bool apfLoaded = false;
    LatLon position = amsterdam;
    double range = 40;
};

// One changed line and what must come of it. A line with kept false and no refusal text must
// vanish without a "traffic line refused" entry, so silent drops and logged refusals are told
// apart.
struct ParseCase {
    const char* name;
    // Edits elements by index: 0 hex id, 1 and 2 latitude and longitude, 3 track, 4 altitude with
    // 18 as its substitute, 5 ground speed, 7 a flag, 8 type, 9 registration, 10 time stamp, 11
    // and 12 origin and destination, 13 callsign, 15 vertical rate, 17 message source, 20
    // airspeed, 23 angle, 25 true heading, 28 emitter category.
    std::function<void(json&)> change;
    bool kept;
    // May be left empty; then the number of records is the whole check.
    std::function<void(const LiveRecord&)> check; // when kept
    Env env = {};
    bool logged = false; // "exception in processLine" written
    const char* refusal = nullptr; // the refusal line written, when one is
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// The default is the elevation of the EHAM row. The cases for the height cap pass 100 instead:
// 3200 ft is then too high and 3050 ft still passes.
ParkAirportPlace lf_schiphol(double elevation = -11) { return {"EHAM", amsterdam, elevation}; }

// A point dNm north of Schiphol.
double lf_northNm(double nm) { return amsterdam.lat + nm / 60.0; }

class LiveParse : public ::testing::TestWithParam<ParseCase> {
protected:
    void SetUp() override
    {
        // The dir member already exists at this point, so the log is created in the temporary
        // folder that the test reads from.
        gf_openLog();
        lf_setScene();
        trafficClient.liveRecords.clear();
        // A refusal is logged once per aircraft and reason. Many cases share the base line's hex
        // id, so an entry left from an earlier case would hold back the line this one expects.
        trafficClient.refusalsLogged.clear();
    }
    void TearDown() override
    {
        trafficClient.reset(); // the next line meets no records of this one
        trafficClient.refusalsLogged.clear();
        gf_closeLog();
    }
    test::TempDir dir;
};

// The order matters: surroundings first, then the changed line, then processLine, which reads both
// from the globals. The record count is checked before the content, and the log last.
TEST_P(LiveParse, OneLine)
{
    const ParseCase& c = GetParam();
    TrafficClient& tc = trafficClient;
    tc.qnh = c.env.qnh;
    tc.setAirportElevation(c.env.airportElevation);
    tc.setPosition(c.env.position);
    rangeNm = c.env.range;
    autoRangeAtAirport = c.env.autoRangeAtAirport;
    const std::optional<ParkAirportPlace> park = c.env.parkAirport;
    // Captures a copy, because the hook stays installed after this function has returned and a
    // reference to the local would dangle.
    gf_trafficParkingHooks().parkAirport = [park] { return park.value_or(ParkAirportPlace{}); };
    const bool apf = c.env.apfLoaded;
    gf_trafficParkingHooks().apfLoaded = [apf] { return apf; };

    json line = lf_baseLine();
    c.change(line);
    tc.jsonRecord = line;
    tc.processLine();

    // An ASSERT, since front() on an empty vector below would be undefined.
    ASSERT_EQ(tc.liveRecords.size(), c.kept ? 1U : 0U);
    if (c.kept && c.check)
        c.check(tc.liveRecords.front());
    const std::string log = test::readFile(dir / "Log.txt");
    // Compares in both directions: an exception entry that a case does not announce fails it as
    // well.
    EXPECT_EQ(log.find("exception in processLine") != std::string::npos, c.logged);
    if (c.refusal != nullptr)
        EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
    else
        EXPECT_EQ(log.find("traffic line refused"), std::string::npos) << log;
}

// Degrees to radians. The record keeps true heading and angle in radians but the track in degrees,
// so just the former two are compared with this factor.
const double deg = 0.017453292519943295;

// The arguments are positional: name, change, kept, check, env, logged, refusal. An empty {} holds
// the place of check or env when a later one is given. No name function is passed, so tests are
// numbered by their place in the list, and a case inserted in the middle renumbers those behind
// it; PrintTo still shows the name.
INSTANTIATE_TEST_SUITE_P(
    Filters, LiveParse,
    ::testing::Values(
        // Every field of an accepted airborne line.
        ParseCase{"Base", [](json&) {}, true,
                  [](const LiveRecord& r) {
                      EXPECT_EQ(r.hexId, 0x4840d6U);
                      // The half second survives: stamps are kept as fractions, not cut to whole
                      // seconds.
                      EXPECT_DOUBLE_EQ(r.timestamp, test::lineClock + 0.5);
                      EXPECT_EQ(r.type, "B738");
                      EXPECT_EQ(r.registration, "PH-BXA");
                      EXPECT_EQ(r.callsign, "KLM1234");
                      // By IATA code from the service, by ICAO code here.
                      EXPECT_EQ(r.origin, "LEBL");
                      EXPECT_EQ(r.destination, "EHAM");
                      EXPECT_TRUE(r.airline.empty());
                      EXPECT_DOUBLE_EQ(r.point.altitude, 3000);
                      EXPECT_TRUE(r.point.airborne);
                      EXPECT_DOUBLE_EQ(r.point.track, 240.5);
                      EXPECT_DOUBLE_EQ(r.point.groundSpeed, 180);
                      EXPECT_DOUBLE_EQ(r.point.verticalRate, -704);
                      // Valid because of the message source. The cases below that name another
                      // source in element 17, such as "mlat" or "T_adsb", lose the true heading
                      // and keep the line.
                      EXPECT_TRUE(r.point.trueHeadingValid);
                      EXPECT_TRUE(r.point.adsbHeading);
                      EXPECT_DOUBLE_EQ(r.point.trueHeading, 241.0 * deg);
                      EXPECT_FALSE(r.point.angleValid);
                      // Derived from the altitude, as the line gives no airspeed of its own. The
                      // cases show the steps: 180 at 0 ft, 220 at 3000, 250 at 10000 and 430 at
                      // 25000. A value in element 20 goes before them.
                      EXPECT_DOUBLE_EQ(r.point.airspeed, 220);
                      EXPECT_EQ(r.point.dueTick, 0);
                      EXPECT_FALSE(r.point.stationary);
                  }},
        // Position: whole numbers are numbers too.
        ParseCase{"WholeNumberLatitude", [](json& l) { l[1] = 52; }, true,
                  [](const LiveRecord& r) { EXPECT_DOUBLE_EQ(r.point.lat, 52.0); }},
        ParseCase{"WholeNumberTimestamp", [](json& l) { l[10] = test::lineClock + 1; }, true,
                  [](const LiveRecord& r) {
                      EXPECT_DOUBLE_EQ(r.timestamp, test::lineClock + 1.0);
                      // The client's own clock must follow the stamp too, also when the JSON
                      // number has no decimal point.
                      EXPECT_DOUBLE_EQ(trafficClient.latestTimestamp.load(), test::lineClock + 1.0);
                  }},
        // Time stamps no clock can have, or none at all.
        ParseCase{"TimestampMissing", [](json& l) { l[10] = nullptr; }, false, {}, {}, false,
                  "traffic line refused, time stamp missing"},
        ParseCase{"TimestampTwoDaysAhead", [](json& l) { l[10] = test::lineClock + 2 * 86400.0; }, false, {}, {},
                  false, "traffic line refused, time stamp: "},
        ParseCase{"TimestampYearsBack", [](json& l) { l[10] = 1.0e9; }, false, {}, {}, false,
                  "traffic line refused, time stamp: 1000000000"},
        ParseCase{"TimestampBeyond64Bits", [](json& l) { l[10] = 7e19; }, false, {}, {}, false,
                  "traffic line refused, time stamp: 7e+19"},
        // Four weeks of time shift back are real traffic.
        ParseCase{"TimestampOfTheLongestTimeShift", [](json& l) { l[10] = test::lineClock - 28 * 86400.0; },
                  true},
        ParseCase{"ZeroZeroIsNoPosition", [](json& l) { l[1] = 0; l[2] = 0; }, false, {}, {.position = {0, 0}}},
        ParseCase{"NullIslandBox", [](json& l) { l[1] = 0.0005; l[2] = 0.03; }, false, {},
                  {.position = {0.0005, 0.03}}},
        ParseCase{"JustEastOfNullIslandBox", [](json& l) { l[1] = 0.0005; l[2] = 0.06; }, true, {},
                  {.position = {0.0005, 0.06}}},
        ParseCase{"LatitudeAbove90", [](json& l) { l[1] = 90.5; }, false},
        ParseCase{"LongitudeAbove180", [](json& l) { l[2] = 180.5; }, false},
        ParseCase{"PositionMissing", [](json& l) { l[1] = nullptr; l[2] = "4.77"; }, false},
        // A latitude as text is no latitude, not 0 (the line would lie on the equator).
        ParseCase{"LatitudeAsText", [](json& l) { l[1] = "52.32"; }, false, {}, {.position = {0, 4.77}, .range = 100}},
        // Range.
        ParseCase{"BeyondRange", [](json& l) { l[1] = lf_northNm(41); l[2] = amsterdam.lon; }, false},
        ParseCase{"WithinRange", [](json& l) { l[1] = lf_northNm(39); l[2] = amsterdam.lon; }, true},
        // True heading from the message source: bare, or after the provider's code.
        ParseCase{"BareAdsbIcaoSource", [](json& l) { l[17] = "adsb_icao"; }, true,
                  [](const LiveRecord& r) {
                      // The source must be exactly "adsb_icao", or that after a provider code and
                      // an underscore, as in "T_adsb_icao". A bare leading underscore or a suffix
                      // such as "_nt" does not qualify.
                      EXPECT_TRUE(r.point.trueHeadingValid);
                      EXPECT_TRUE(r.point.adsbHeading);
                  }},
        ParseCase{"OtherProviderAdsbIcao", [](json& l) { l[17] = "T_adsb_icao"; l[25] = 90; l[3] = 0; }, true,
                  [](const LiveRecord& r) {
                      EXPECT_TRUE(r.point.trueHeadingValid);
                      // A track of 0 gives way to a valid true heading, here 90. The tolerance
                      // leaves room for rounding.
                      EXPECT_NEAR(r.point.track, 90.0, 1e-9);
                  }},
        ParseCase{"ProviderMlat", [](json& l) { l[17] = "X_mlat"; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.trueHeadingValid); }},
        ParseCase{"ProviderAdsbWithoutIcao", [](json& l) { l[17] = "T_adsb"; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.trueHeadingValid); }},
        ParseCase{"ProviderFlarm", [](json& l) { l[17] = "T_flarm"; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.adsbHeading); }},
        ParseCase{"AdsbIcaoWithoutProvider", [](json& l) { l[17] = "_adsb_icao"; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.trueHeadingValid); }},
        ParseCase{"AdsbIcaoWithSuffix", [](json& l) { l[17] = "adsb_icao_nt"; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.trueHeadingValid); }},
        // A true heading that is no number is none, not north.
        ParseCase{"TrueHeadingNull", [](json& l) { l[25] = nullptr; l[3] = 0; }, true,
                  [](const LiveRecord& r) {
                      EXPECT_FALSE(r.point.trueHeadingValid);
                      EXPECT_FALSE(r.point.adsbHeading);
                      // With no valid heading to take its place, the track of 0 stays as sent.
                      EXPECT_DOUBLE_EQ(r.point.track, 0.0);
                  }},
        ParseCase{"TrueHeadingText", [](json& l) { l[25] = "241"; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.trueHeadingValid); }},
        ParseCase{"TrueHeadingZeroIsFullCircle", [](json& l) { l[25] = 0; l[3] = 0; }, true,
                  [](const LiveRecord& r) {
                      // A heading of 0 is stored as a full circle, and the track of 0 that takes
                      // it over becomes 360. A heading of 400 drops the whole line instead, while
                      // -5 just leaves the heading invalid.
                      EXPECT_DOUBLE_EQ(r.point.trueHeading, twoPi);
                      EXPECT_DOUBLE_EQ(r.point.track, 360.0);
                  }},
        ParseCase{"TrueHeadingAbove360", [](json& l) { l[25] = 400; }, false},
        ParseCase{"TrueHeadingNegative", [](json& l) { l[25] = -5; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.trueHeadingValid); }},
        ParseCase{"OtherSourceHasNoTrueHeading", [](json& l) { l[17] = "mlat"; l[25] = 400; l[3] = 0; }, true,
                  [](const LiveRecord& r) {
                      // The 400 is not judged here because this source gives no true heading; from
                      // the base line's source the same value drops the line.
                      EXPECT_FALSE(r.point.trueHeadingValid);
                      EXPECT_FALSE(r.point.adsbHeading);
                      EXPECT_DOUBLE_EQ(r.point.track, 0.0);
                  }},
        ParseCase{"TrackMissingTakesTrueHeading", [](json& l) { l[3] = nullptr; l[25] = 90; }, true,
                  [](const LiveRecord& r) { EXPECT_NEAR(r.point.track, 90.0, 1e-9); }},
        // Hex id bounds.
        ParseCase{"HexId10000", [](json& l) { l[0] = "2710"; }, false},
        ParseCase{"HexId10001", [](json& l) { l[0] = "2711"; }, true,
                  [](const LiveRecord& r) { EXPECT_EQ(r.hexId, 10001U); }},
        ParseCase{"HexIdLeadingDigits", [](json& l) { l[0] = "4840d6~x"; }, true,
                  [](const LiveRecord& r) { EXPECT_EQ(r.hexId, 0x4840d6U); }},
        ParseCase{"HexIdOfTwentyFourBits", [](json& l) { l[0] = "ffffff"; }, true,
                  [](const LiveRecord& r) { EXPECT_EQ(r.hexId, 0xffffffU); }},
        ParseCase{"HexIdBeyondTwentyFourBits", [](json& l) { l[0] = "1000000"; }, false, {}, {}, false,
                  "traffic line refused, hex id: 1000000"},
        ParseCase{"HexIdOfEightDigits", [](json& l) { l[0] = "80000001"; }, false, {}, {}, false,
                  "traffic line refused, hex id: 80000001"},
        ParseCase{"HexIdAllOnes", [](json& l) { l[0] = "ffffffff"; }, false, {}, {}, false,
                  "traffic line refused, hex id: ffffffff"},
        ParseCase{"HexIdEmpty", [](json& l) { l[0] = ""; }, false},
        ParseCase{"HexIdNoDigit", [](json& l) { l[0] = "xyz"; }, false},
        ParseCase{"HexIdNotText", [](json& l) { l[0] = 4736214; }, false},
        // Registration and callsign.
        ParseCase{"RegistrationTooLong", [](json& l) { l[9] = "ABCDEFGHIJKLM"; }, true,
                  [](const LiveRecord& r) { EXPECT_TRUE(r.registration.empty()); }},
        ParseCase{"RegistrationTwelve", [](json& l) { l[9] = "ABCDEFGHIJKL"; }, true,
                  [](const LiveRecord& r) { EXPECT_EQ(r.registration, "ABCDEFGHIJKL"); }},
        ParseCase{"CallsignWithoutRegistrationStays", [](json& l) { l[9] = "null"; }, true,
                  [](const LiveRecord& r) {
                      // The text "null" counts as no registration. One of registration and
                      // callsign is enough to keep a line; with neither it is dropped, also when
                      // the callsign was cut for a control character.
                      EXPECT_TRUE(r.registration.empty());
                      EXPECT_EQ(r.callsign, "KLM1234");
                  }},
        ParseCase{"NeitherRegistrationNorCallsign", [](json& l) { l[9] = ""; l[13] = "null"; }, false},
        ParseCase{"RegistrationWithoutCallsignStays", [](json& l) { l[13] = "null"; }, true,
                  [](const LiveRecord& r) { EXPECT_TRUE(r.callsign.empty()); }},
        ParseCase{"NoRegistrationAndFlagF", [](json& l) { l[9] = ""; l[7] = "F"; }, false},
        ParseCase{"FlagFWithRegistration", [](json& l) { l[7] = "F"; }, true},
        ParseCase{"CallsignWithAtSign", [](json& l) { l[13] = "KL@M"; }, true,
                  [](const LiveRecord& r) { EXPECT_TRUE(r.callsign.empty()); }},
        ParseCase{"TowPrefix", [](json& l) { l[13] = "TOW 12"; }, false},
        ParseCase{"LongTowStillRefused", [](json& l) { l[13] = "TOW 123456"; }, false},
        // Too long or with control characters: cut before it reaches the record or the log.
        ParseCase{"CallsignOfNine", [](json& l) { l[13] = "KLM123456"; }, true,
                  [](const LiveRecord& r) { EXPECT_TRUE(r.callsign.empty()); }},
        ParseCase{"CallsignOfEight", [](json& l) { l[13] = "KLM12345"; }, true,
                  [](const LiveRecord& r) { EXPECT_EQ(r.callsign, "KLM12345"); }},
        ParseCase{"CallsignWithLineFeed", [](json& l) { l[13] = "KLM\n12"; }, true,
                  [](const LiveRecord& r) { EXPECT_TRUE(r.callsign.empty()); }},
        ParseCase{"CallsignWithNul", [](json& l) { l[13] = std::string("KL\0M1", 5); }, true,
                  [](const LiveRecord& r) { EXPECT_TRUE(r.callsign.empty()); }},
        ParseCase{"CallsignCutWithoutRegistration", [](json& l) { l[13] = "KLM\r1"; l[9] = "null"; }, false},
        ParseCase{"RegistrationWithCarriageReturn", [](json& l) { l[9] = "PH-\rBXA"; }, true,
                  [](const LiveRecord& r) { EXPECT_TRUE(r.registration.empty()); }},
        ParseCase{"TypeWithControlCharacter", [](json& l) { l[8] = "B7\n8"; }, false},
        ParseCase{"TowerIsNoTow", [](json& l) { l[13] = "TOWER1"; }, true},
        ParseCase{"RemoteTowerTest", [](json& l) { l[13] = "ERARMTR0"; }, false},
        ParseCase{"AirportVehicle", [](json& l) { l[13] = "AIRPORT1"; }, false},
        // Type and emitter category.
        ParseCase{"TypeZero", [](json& l) { l[8] = "0"; }, false},
        ParseCase{"TypeZZZZ", [](json& l) { l[8] = "ZZZZ"; }, false},
        ParseCase{"TypeFiveLetters", [](json& l) { l[8] = "B7478"; }, false},
        ParseCase{"TypeGlider", [](json& l) { l[8] = "GLID"; }, false},
        ParseCase{"TypeGroundVehicle", [](json& l) { l[8] = "GRND"; }, false},
        ParseCase{"CategoryEmpty", [](json& l) { l[28] = ""; }, false},
        ParseCase{"CategoryB2", [](json& l) { l[28] = "B2"; }, false},
        ParseCase{"CategoryC1", [](json& l) { l[28] = "C1"; }, false},
        ParseCase{"CategoryA7", [](json& l) { l[28] = "A7"; }, true},
        // Speeds.
        ParseCase{"AirspeedGiven", [](json& l) { l[20] = 251; }, true,
                  [](const LiveRecord& r) { EXPECT_DOUBLE_EQ(r.point.airspeed, 251); }},
        ParseCase{"AirspeedByAltitudeHigh", [](json& l) { l[4] = 25000; l[20] = nullptr; }, true,
                  [](const LiveRecord& r) { EXPECT_DOUBLE_EQ(r.point.airspeed, 430); }},
        ParseCase{"AirspeedByAltitude10000", [](json& l) { l[4] = 10000; }, true,
                  [](const LiveRecord& r) { EXPECT_DOUBLE_EQ(r.point.airspeed, 250); }},
        // Numbers no aircraft can have refuse the line, naming the field.
        ParseCase{"GroundSpeedMissing", [](json& l) { l[5] = nullptr; }, false, {}, {}, false,
                  "traffic line refused, ground speed missing"},
        ParseCase{"GroundSpeedNegative", [](json& l) { l[5] = -4; }, false, {}, {}, false,
                  "traffic line refused, ground speed: -4"},
        ParseCase{"GroundSpeedAbsurd", [](json& l) { l[5] = 1e12; }, false, {}, {}, false,
                  "traffic line refused, ground speed: 1000000000000"},
        ParseCase{"AirspeedNegative", [](json& l) { l[20] = -50; }, false, {}, {}, false,
                  "traffic line refused, airspeed: -50"},
        ParseCase{"AltitudeAbsurd", [](json& l) { l[4] = 9e15; }, false, {}, {}, false,
                  "traffic line refused, altitude: 9000000000000000"},
        ParseCase{"AltitudeFrom18Absurd", [](json& l) { l[4] = nullptr; l[18] = -1e9; }, false, {}, {}, false,
                  "traffic line refused, altitude: -1000000000"},
        ParseCase{"AltitudeMissingWhileFast", [](json& l) { l[4] = nullptr; l[18] = nullptr; }, false, {}, {}, false,
                  "traffic line refused, altitude missing"},
        ParseCase{"AltitudeMissingWhileSlowIsGround", [](json& l) { l[4] = nullptr; l[18] = nullptr; l[5] = 12; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.airborne); }, {.parkAirport = lf_schiphol()}},
        ParseCase{"TrackAbove360", [](json& l) { l[3] = 361; }, false, {}, {}, false, "traffic line refused, track: 361"},
        ParseCase{"TrackNegative", [](json& l) { l[3] = -0.5; }, false, {}, {}, false,
                  "traffic line refused, track: -0.5"},
        ParseCase{"TrackOf360", [](json& l) { l[3] = 360; }, true,
                  [](const LiveRecord& r) { EXPECT_DOUBLE_EQ(r.point.track, 360); }},
        ParseCase{"VerticalRateAbsurd", [](json& l) { l[15] = 4e9; }, false, {}, {}, false,
                  "traffic line refused, vertical rate: 4000000000"},
        ParseCase{"AngleAbsurd", [](json& l) { l[23] = 1e6; }, false, {}, {}, false,
                  "traffic line refused, angle: 1000000"},
        // Altitude, the QNH correction and the ground rules.
        ParseCase{"LowQnhPutsOnGround", [](json& l) { l[4] = 250; l[5] = 140; }, true,
                  [](const LiveRecord& r) {
                      // 1003 is 10 below 1013, so 250 ft loses 300 and comes to -50. That puts the
                      // aircraft on the ground, where the altitude is recorded as 0, even at a
                      // ground speed of 140.
                      EXPECT_DOUBLE_EQ(r.point.altitude, 0);
                      EXPECT_FALSE(r.point.airborne);
                      EXPECT_DOUBLE_EQ(r.point.airspeed, 180);
                  },
                  {.qnh = 1003, .parkAirport = lf_schiphol()}},
        ParseCase{"HighQnhRaises", [](json& l) { l[4] = 2000; l[5] = 200; }, true,
                  [](const LiveRecord& r) { EXPECT_DOUBLE_EQ(r.point.altitude, 2300); }, {.qnh = 1023}},
        ParseCase{"AltitudeFromElement18", [](json& l) { l[4] = nullptr; l[18] = 4000; }, true,
                  [](const LiveRecord& r) { EXPECT_DOUBLE_EQ(r.point.altitude, 4000); }},
        ParseCase{"NearElevationSlowIsGround", [](json& l) { l[4] = 140; l[5] = 100; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.airborne); },
                  {.airportElevation = 100, .parkAirport = lf_schiphol(100)}},
        ParseCase{"NearElevationFastIsAirborne", [](json& l) { l[4] = 140; l[5] = 130; }, true,
                  [](const LiveRecord& r) {
                      // 140 ft is 40 ft above the elevation of 100. At a speed of 100 that counts
                      // as ground, at 130 as flying, so the two cases enclose the speed limit. An
                      // airborne line needs no park airport.
                      EXPECT_TRUE(r.point.airborne);
                      EXPECT_DOUBLE_EQ(r.point.altitude, 140);
                  },
                  {.airportElevation = 100}},
        ParseCase{"SlowIsGroundAtAnyHeight", [](json& l) { l[4] = 9000; l[5] = 30; }, true,
                  [](const LiveRecord& r) { EXPECT_DOUBLE_EQ(r.point.altitude, 0); },
                  {.parkAirport = lf_schiphol()}},
        // A ground line is traffic only near a set park airport.
        ParseCase{"GroundWithoutParkAirport", [](json& l) { l[5] = 20; }, false},
        ParseCase{"GroundNearParkAirport", [](json& l) { l[5] = 20; l[1] = lf_northNm(4.9); l[2] = amsterdam.lon; },
                  true, {}, {.parkAirport = lf_schiphol()}},
        ParseCase{"GroundFarFromParkAirport",
                  [](json& l) { l[5] = 20; l[1] = lf_northNm(5.1); l[2] = amsterdam.lon; }, false, {},
                  {.parkAirport = lf_schiphol()}},
        // The height cap over the airport of the automatic range.
        ParseCase{"HighAboveParkAirport", [](json& l) { l[4] = 3200; }, false, {},
                  {.parkAirport = lf_schiphol(100), .autoRangeAtAirport = true, .apfLoaded = true}},
        ParseCase{"LowAboveParkAirport", [](json& l) { l[4] = 3050; }, true, {},
                  {.parkAirport = lf_schiphol(100), .autoRangeAtAirport = true, .apfLoaded = true}},
        ParseCase{"CapNeedsStandFile", [](json& l) { l[4] = 3200; }, true, {},
                  {.parkAirport = lf_schiphol(100), .autoRangeAtAirport = true, .apfLoaded = false}},
        // Angle of airborne lines only.
        ParseCase{"AngleGiven", [](json& l) { l[23] = 5; }, true,
                  [](const LiveRecord& r) {
                      EXPECT_TRUE(r.point.angleValid);
                      // The sign turns round and the unit changes: 5 degrees in the line become -5
                      // degrees in radians. The value -1 is the mark for no angle.
                      EXPECT_DOUBLE_EQ(r.point.angle, -5 * deg);
                  }},
        ParseCase{"AngleMinusOneIsNone", [](json& l) { l[23] = -1; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.angleValid); }},
        ParseCase{"AngleOnGroundIgnored", [](json& l) { l[23] = 5; l[5] = 20; }, true,
                  [](const LiveRecord& r) { EXPECT_FALSE(r.point.angleValid); }, {.parkAirport = lf_schiphol()}},
        // Origin and destination.
        ParseCase{"OriginNull", [](json& l) { l[11] = "null"; l[12] = nullptr; }, true,
                  [](const LiveRecord& r) {
                      // Both spellings of nothing are covered: the text "null" for the origin and
                      // a JSON null for the destination.
                      EXPECT_TRUE(r.origin.empty());
                      EXPECT_TRUE(r.destination.empty());
                  }},
        ParseCase{"AirportsByIcaoCodeStay", [](json& l) { l[11] = "EGLL"; l[12] = "EHAM"; }, true,
                  [](const LiveRecord& r) {
                      EXPECT_EQ(r.origin, "EGLL");
                      EXPECT_EQ(r.destination, "EHAM");
                  }},
        ParseCase{"UnknownAirportsAreNone", [](json& l) { l[11] = "XQZ"; l[12] = "XQZQ"; }, true,
                  [](const LiveRecord& r) {
                      // Codes are looked up in the airports, not passed through: neither the
                      // three-letter nor the four-letter unknown code reaches the record.
                      EXPECT_TRUE(r.origin.empty());
                      EXPECT_TRUE(r.destination.empty());
                  }},
        // A short line reads its missing elements as null.
        ParseCase{"ShortLine", [](json& l) { l.erase(l.begin() + 14, l.end()); l.push_back(0); }, false},
        ParseCase{"NotAnArray", [](json& l) { l = json{{"a", 1}}; }, false, {}, {}, true}));

// The timestamp moves the time source's clock even when the line is dropped.
// The base line changed, parsed by the traffic client near Schiphol.
void lf_parseChanged(const std::function<void(json&)>& change)
{
    // Leaves liveRecords as it finds them, so a caller that expects none needs the client reset by
    // the test before.
    lf_setScene();
    TrafficClient& tc = trafficClient;
    // Position and range must be in place before processLine, because lines beyond the range are
    // dropped.
    tc.setPosition(amsterdam);
    rangeNm = 40;
    json line = lf_baseLine();
    change(line);
    tc.jsonRecord = line;
    tc.processLine();
}

TEST(LiveParseClock, DroppedLineStillSetsTimestamp)
{
    lf_parseChanged([](json& l) {
        // Hex 2710 is 10000, the highest id still refused; 2711 would pass. The line is dropped
        // for its id, not for its stamp.
        l[0] = "2710";
        l[10] = test::lineClock + 123.25;
    });
    EXPECT_TRUE(trafficClient.liveRecords.empty());
    // This is the global clock, not the client's latestTimestamp that the table checks.
    EXPECT_DOUBLE_EQ(latestTrafficTimestamp.load(), test::lineClock + 123.25);
}

// A stamp no clock can have leaves the time source's clock as it was.
TEST(LiveParseClock, RefusedStampLeavesTheClock)
{
    // A known value beforehand makes the check meaningful: a clock that was overwritten or set to
    // zero would differ from it.
    latestTrafficTimestamp = test::lineClock + 5.0;
    // Beyond what a signed 64-bit integer can hold, about 9.2e18 either way, so the stamp must be
    // judged before any conversion to an integer.
    lf_parseChanged([](json& l) { l[10] = -7e19; });
    EXPECT_TRUE(trafficClient.liveRecords.empty());
    EXPECT_DOUBLE_EQ(latestTrafficTimestamp.load(), test::lineClock + 5.0);
}

TEST(LiveParseCollect, AcceptedCallsignsAndIdsWhileCollecting)
{
    // The collecting and its records end with the test.
    const struct Reset {
        // A destructor also runs when an assertion leaves the test early, so the client is reset
        // on each way out.
        ~Reset() { trafficClient.reset(); }
    } reset;
    lf_setScene();
    TrafficClient& tc = trafficClient;
    tc.setPosition(amsterdam);
    rangeNm = 40;
    // Switched on before the first line, as the sets are filled while lines are being processed.
    tc.collectIds = true;
    for (const char* callsign : {"KLM1", "null", "TOW 9"}) {
        json line = lf_baseLine();
        line[13] = callsign;
        // Gives each callsign its own id by its first letter: K 4840d6, n 4840d7, T 4840d8. The
        // ids in the set then tell which lines were accepted.
        line[0] = callsign[0] == 'K' ? "4840d6" : (callsign[0] == 'n' ? "4840d7" : "4840d8");
        tc.jsonRecord = line;
        tc.processLine();
    }
    // The text "null" is no callsign and is not collected, but its line passes on the
    // registration, so its id 4840d7 is in the other set. The "TOW 9" line is dropped and adds to
    // neither.
    EXPECT_EQ(tc.liveCallsigns, (std::set<std::string>{"KLM1"}));
    EXPECT_EQ(tc.liveIds, (std::set<std::uint32_t>{0x4840d6, 0x4840d7}));
}

// A blocked callsign is reported once, silently refused after, and the change
// to another one is reported before that one is.
TEST(LiveParseBlock, ReportsBlockedAndNoLongerBlocked)
{
    // Puts the changed blockCallsignPar back at the end. Declared first, it is destroyed last,
    // after the client's reset and the temporary folder.
    const test::KeptSettings kept;
    const struct Reset {
        ~Reset() { trafficClient.reset(); }
    } reset;
    test::TempDir dir;
    gf_openLog();
    lf_setScene();
    TrafficClient& tc = trafficClient;
    tc.setPosition(amsterdam);
    rangeNm = 40;
    // Sends one line with the given callsign and id; the rest is the base line, which would be
    // accepted if nothing were blocked.
    const auto feed = [&](const char* callsign, const char* hex) {
        json line = lf_baseLine();
        line[13] = callsign;
        line[0] = hex;
        tc.jsonRecord = line;
        tc.processLine();
    };
    blockCallsignPar.assign("KLM1");
    feed("KLM1", "4840d6");
    // The same aircraft again must be refused without a second report.
    feed("KLM1", "4840d6");
    // The setting changes in the middle of the run. KLM1 is not sent again, so the report that it
    // is no longer blocked has to come from the next line, the one with KLM2.
    blockCallsignPar.assign("KLM2");
    feed("KLM2", "4840d7");
    feed("KLM2", "4840d7");
    feed("KLM3", "4840d8");
    // Closed before reading, so that the whole log is in the file.
    gf_closeLog();

    // Of the five lines just the last gets through. ASSERT protects the index access that follows.
    ASSERT_EQ(tc.liveRecords.size(), 1U);
    EXPECT_EQ(tc.liveRecords[0].callsign, "KLM3");
    const std::string log = test::readFile(dir / "Log.txt");
    // This text cannot match the "no longer blocked" entry, because there "no longer" stands
    // between the callsign and "blocked".
    const auto blocked1 = log.find("Reader: Live aircraft KLM1 blocked");
    const auto noLonger = log.find("Reader: Live aircraft KLM1 no longer blocked");
    const auto blocked2 = log.find("Reader: Live aircraft KLM2 blocked");
    ASSERT_NE(blocked1, std::string::npos);
    ASSERT_NE(noLonger, std::string::npos);
    ASSERT_NE(blocked2, std::string::npos);
    EXPECT_LT(blocked1, noLonger);
    EXPECT_LT(noLonger, blocked2);
    // Searching from the later entry on shows that KLM1 was not reported as blocked again.
    EXPECT_EQ(log.find("KLM1 blocked", noLonger), std::string::npos) << log;

    // simResults is shared and guarded by this mutex; the lock is held to the end of the test.
    std::lock_guard lock(simResultsMutex);
    // Four blocked lines, but two results, one for each callsign. The count is of the whole queue,
    // so it must have been empty before.
    ASSERT_EQ(simResults.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(simResults[i].kind, SimResultKind::CallsignBlocked);
        EXPECT_EQ(simResults[i].objectId, 0U);
    }
    // The hex id travels in value, while objectId stays 0 for this kind of result.
    EXPECT_EQ(simResults[0].value, 0x4840d6U);
    EXPECT_EQ(simResults[1].value, 0x4840d7U);
}

} // namespace

namespace {

// Counts matches that do not overlap, since each search goes on behind the last match. The part
// must not be empty, or the position would not advance and the loop would not end.
std::size_t lf_count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The refusals of a run: the reader polls every 2 s and an aircraft sends
// the same faulty field each time.
class Refusals : public ::testing::Test {
protected:
    void SetUp() override
    {
        gf_openLog();
        lf_setScene();
        // Starts a new run: the refusals remembered by earlier tests are forgotten, so each test
        // counts from zero.
        trafficClient.reset();
        trafficClient.setPosition(amsterdam);
        rangeNm = 40;
    }
    void TearDown() override
    {
        trafficClient.reset();
        // The disagreeing clocks also put a text on the main window's message band, which is
        // global and would otherwise stay for later tests.
        gf_clearMessage();
        gf_closeLog();
    }
    // One answer of the service.
    static void answer(const std::vector<json>& lines)
    {
        // The lines go between startAnswer and endAnswer, because whether all stamps of an answer
        // are off can be told just when its last line has been read.
        TrafficClient& tc = trafficClient;
        tc.startAnswer();
        for (const json& line : lines) {
            tc.jsonRecord = line;
            tc.processLine();
        }
        tc.endAnswer();
    }
    std::string log() const { return test::readFile(dir.path() / "Log.txt"); }
    test::TempDir dir;
};

TEST_F(Refusals, EachAircraftAndReasonIsLoggedOnceARun)
{
    std::vector<json> lines;
    for (const char* hex : {"3c0001", "3c0002", "3c0003"}) {
        json line = lf_baseLine();
        line[0] = hex;
        line[3] = 361;
        lines.push_back(line);
    }
    json otherReason = lf_baseLine();
    // An aircraft already refused for its track, now with a good track and a bad speed. It must be
    // logged again, since aircraft and reason count together.
    otherReason[0] = "3c0001";
    otherReason[5] = -4;
    lines.push_back(otherReason);
    for (int poll = 0; poll < 5; ++poll)
        answer(lines);
    const std::string text = log();
    // Five polls of four lines make 20 refusals but four entries: three for the track, one for the
    // speed.
    EXPECT_EQ(lf_count(text, "traffic line refused, track: 361"), 3u) << text;
    EXPECT_EQ(lf_count(text, "traffic line refused, ground speed: -4"), 1u) << text;
    EXPECT_EQ(lf_count(text, "clock"), 0u) << text;
    // A new run logs them anew.
    trafficClient.reset();
    // After reset() one aircraft is sent again. The log is still the same file, so its count goes
    // from 3 to 4.
    answer({lines[0]});
    EXPECT_EQ(lf_count(log(), "traffic line refused, track: 361"), 4u);
}

TEST_F(Refusals, EveryStampOutsideTheWindowSaysOnceThatTheClocksDisagree)
{
    // Three years of 365 days ahead of the lines' clock, far outside the accepted window.
    const auto offLine = [](const char* hex) { return test::airborneLine(hex, test::lineClock + 3 * 86400.0 * 365); };
    // One good stamp in the answer is enough to keep the clock message away. The refusal of 3c0001
    // is already logged here.
    answer({offLine("3c0001"), lf_baseLine()});
    EXPECT_EQ(lf_count(log(), "clock"), 0u) << "one line had a good stamp";
    for (int poll = 0; poll < 3; ++poll)
        answer({offLine("3c0001"), offLine("3c0002")});
    const std::string text = log();
    EXPECT_EQ(lf_count(text, "the machine's clock and the service's time disagree"), 1u) << text;
    // One entry per aircraft over four answers: 3c0001 from the first, mixed one and 3c0002 from
    // the first of the three polls.
    EXPECT_EQ(lf_count(text, "traffic line refused, time stamp"), 2u) << text;
    {
        // The band's text is guarded by its own mutex, so it is read under the lock.
        std::lock_guard lock(mainWindow.messageMutex);
        EXPECT_NE(mainWindow.messageText.find("clock"), std::string::npos) << "on the message band too";
    }
    // An answer without lines has no good stamp either, yet it must not add another message about
    // the clocks.
    answer({});
    EXPECT_EQ(lf_count(log(), "disagree"), 1u);
}

TEST_F(Refusals, AnAltitudeNoAircraftCanHaveIsAStandardException)
{
    // Calls readAltitude directly, because processLine handles the exception itself and leaves
    // just the log entry to look at.
    TrafficClient& tc = trafficClient;
    tc.jsonRecord = lf_baseLine();
    tc.jsonRecord[4] = 9e15;
    TrackPoint point;
    // Set beforehand, because the ground speed decides what a missing altitude means: at 12 the
    // aircraft is on the ground, at flying speed the line is refused.
    point.groundSpeed = 180;
    try {
        tc.readAltitude(point);
        // FAIL returns from the test and throws nothing by default, so the catch below does not
        // swallow it.
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        // Compares the whole text. 9e15 is written out in digits, whereas the table's 7e19 appears
        // as "7e+19".
        EXPECT_STREQ(e.what(), "traffic line refused, altitude: 9000000000000000");
    }
}

} // namespace
