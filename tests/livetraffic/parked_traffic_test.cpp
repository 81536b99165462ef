#include "foundation/settings.h"
#include "livetraffic/login.h"
#include "livetraffic/parked_traffic.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/traffic_client.h"
#include "refdata/airports.h"
#include "refdata/dbase.h"
#include "rt_fixture.h"
#include "simlink/user_position.h"

#include <cstdlib>
#include <functional>

using namespace apv;
using apv::standin::ScriptedAnswer;
using nlohmann::json;

namespace {

// The default line position 52.3100, 4.7650 lies 0.0014 degrees north and 0.0011 east of this
// point. The box reaches about 0.05 degrees of latitude each way, so a case built by lf_parked is
// dropped for its own reason and not for its place.
const LatLon schiphol{52.3086, 4.7639};

// Builds one line by position: latitude, longitude, stand, type, registration, seen time,
// callsign. The seen time is passed as json so that a case can put text, a fraction or a number
// beyond 64 bits there.
json lf_parked(const char* stand, const char* type, const char* registration, json seen, const char* callsign)
{
    return json::array({52.3100, 4.7650, stand, type, registration, std::move(seen), callsign});
}

// Logged in, the park airport Schiphol, a small reference data base.
class ParkedTraffic : public test::RtFixture {
protected:
    void SetUp() override
    {
        RtFixture::SetUp();
        gf_trafficParkingHooks().parkAirport = [] { return ParkAirportPlace{"EHAM", schiphol, -11}; };
        // G3 and F1 are the two stands that must stay free of parked traffic. The other cases use
        // names such as C7 that match neither hook.
        gf_trafficParkingHooks().reservedStand = [] { return std::string("G3"); };
        gf_trafficParkingHooks().userStandName = [](const LatLon&) { return std::string("F1"); };
        // C172 is the one valid type in neither size list below, which is what LightAircraftOff
        // relies on while lightAircraftPar is false. X99 is missing here, so UnknownType is
        // dropped.
        validTypes = {"B738", "A320", "A319", "B744", "A388", "C172", "B763"};
        largeTypes = {"B738", "A320", "A319"};
        heavyTypes = {"B744", "A388", "B763"};
        // The first field is the airline, the second the type, the third the operator. An operator
        // wins over the airline, so PH-BXA gives TRA and not KLM; D-ABCD has none and gives DLH.
        // The keys have a hyphen, yet a line's DABCD still finds D-ABCD.
        dbaseRecords["PH-BXA"] = DbaseRecord{"KLM", "B738", "TRA", false};
        dbaseRecords["D-ABCD"] = DbaseRecord{"DLH", "A320", "", false};
        lightAircraftPar.value = false;
        // EHRD has to be a known airport for the stand EHRD_6 to count as another airport's. APRON
        // is not listed, so APRON_7 passes as a plain stand name.
        airports = {Airport{"EHAM", "AMS", schiphol.lat, schiphol.lon, -11},
                    Airport{"EHRD", "RTM", 51.9569, 4.4372, -15}};
        gf_authenticateRt();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // without a session.
        ASSERT_FALSE(trafficClient.guid.empty());
    }

    // The fetch expects the lines under the member "data", as an object keyed by hex id.
    // ListOfLinesIsRefused passes an array on purpose.
    void answerWith(json data) { service.script(standin::parkedTrafficKey, ScriptedAnswer::withMembers({{"data", data}})); }

    std::int64_t seen = gf_systemNow();
};

// One line of an answer and what must become of it. A dropped line ends in one of three ways:
// silently, with a logged exception (logged) or with a logged refusal of its seen time (refusal).
struct LineCase {
    const char* name;
    const char* member;
    json line;
    bool kept;
    std::function<void(const ParkedRecord&)> check;
    bool logged = false;
    const char* refusal = nullptr; // the refusal line written, when one is
};

// GoogleTest calls this to describe a parameter; without it a failing case would be shown as the
// raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ParkedLine : public ParkedTraffic, public ::testing::WithParamInterface<LineCase> {};

// Sends an answer holding just the case's line. The fetch must return true even when the line is
// dropped: a bad line costs its own record, not the whole fetch.
TEST_P(ParkedLine, Parse)
{
    const LineCase& c = GetParam();
    rtParkTrafficOnlyPar.value = true; // keeps every age
    answerWith({{c.member, c.line}});
    ASSERT_TRUE(gf_fetchParkedTraffic());
    const auto& records = trafficClient.parkedRecords;
    // Fatal, because front() below needs a record to be there.
    ASSERT_EQ(records.size(), c.kept ? 1U : 0U);
    if (c.kept && c.check)
        c.check(records.front());
    // Compared both ways: an exception that is logged when the case expects none fails as well.
    EXPECT_EQ(logHas("exception in processLine"), c.logged);
    if (c.refusal != nullptr)
        EXPECT_TRUE(logHas(c.refusal)) << c.refusal;
    else
        EXPECT_FALSE(logHas("parked line refused"));
}

// The client's clock is the system's here: seen times are real ones.
const std::int64_t testNow = gf_systemNow();
// The time cases are built around this value. Text such as "noon" raises an exception, while 7e19,
// the largest unsigned value, three days ahead and -1 are refused with a log line. Ninety days
// back is kept, because the test turns the age limit off. Declared after testNow, since
// initialisation follows the order of declaration.
const json now = testNow;

// The hex id is read as base 16 and has to exceed 10000: 2710 is 10000 and is dropped, 2711 is
// 10001 and is kept. A bad stand, type, position or time drops the line, whereas a bad callsign or
// registration is only emptied. Thus a callsign of eight characters stays, one of nine becomes
// empty, and a leading dot is cut off.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParkedLine,
    ::testing::Values(
        LineCase{"Base", "4840d6", lf_parked("C7", "B738", "PH-BXZ", now, "KLM12"), true,
                 [](const ParkedRecord& r) {
                     EXPECT_EQ(r.hexId, 0x4840d6U);
                     EXPECT_EQ(r.standName, "C7");
                     EXPECT_EQ(r.type, "B738");
                     EXPECT_EQ(r.registration, "PH-BXZ");
                     EXPECT_EQ(r.callsign, "KLM12");
                     // PH-BXZ is not in the reference data, and the KLM of the callsign is not
                     // taken as the airline.
                     EXPECT_TRUE(r.airline.empty());
                     EXPECT_DOUBLE_EQ(r.lat, 52.31);
                 }},
        LineCase{"HexId10000", "2710", lf_parked("C7", "B738", "", now, "KLM12"), false},
        LineCase{"HexId10001", "2711", lf_parked("C7", "B738", "", now, "KLM12"), true},
        LineCase{"JumboRenamed", "4840d6", lf_parked("C7", "B747", "", now, "KLM12"), true,
                 [](const ParkedRecord& r) { EXPECT_EQ(r.type, "B744"); }},
        LineCase{"NoTypeDropped", "4840d6", lf_parked("C7", "ZZZZ", "", now, "KLM12"), false},
        LineCase{"TypeFromRegistration", "4840d6", lf_parked("C7", "ZZZZ", "DABCD", now, ""), true,
                 [](const ParkedRecord& r) {
                     // ZZZZ stands for no type here, so the type comes from the record of the
                     // registration. NoTypeDropped has no registration to look up and loses its
                     // line.
                     EXPECT_EQ(r.type, "A320");
                     EXPECT_EQ(r.airline, "DLH");
                     // The line's callsign is empty, so the registration takes its place.
                     EXPECT_EQ(r.callsign, "DABCD");
                 }},
        LineCase{"OperatorIsAirline", "4840d6", lf_parked("C7", "B738", "PH-BXA", now, "KLM9"), true,
                 [](const ParkedRecord& r) {
                     EXPECT_EQ(r.airline, "TRA");
                     EXPECT_EQ(r.callsign, "KLM9");
                 }},
        LineCase{"UnknownType", "4840d6", lf_parked("C7", "X99", "", now, "KLM12"), false},
        LineCase{"LightAircraftOff", "4840d6", lf_parked("C7", "C172", "", now, "PHABC"), false},
        LineCase{"CallsignOfEight", "4840d6", lf_parked("C7", "B738", "", now, "KLM12345"), true,
                 [](const ParkedRecord& r) { EXPECT_EQ(r.callsign, "KLM12345"); }},
        LineCase{"CallsignOfNine", "4840d6", lf_parked("C7", "B738", "", now, "KLM123456"), true,
                 [](const ParkedRecord& r) { EXPECT_TRUE(r.callsign.empty()); }},
        LineCase{"CallsignZeros", "4840d6", lf_parked("C7", "B738", "", now, "AB00000"), true,
                 [](const ParkedRecord& r) { EXPECT_TRUE(r.callsign.empty()); }},
        LineCase{"CallsignLeadingDot", "4840d6", lf_parked("C7", "B738", "", now, ".ABC1"), true,
                 [](const ParkedRecord& r) { EXPECT_EQ(r.callsign, "ABC1"); }},
        LineCase{"CallsignWithAt", "4840d6", lf_parked("C7", "B738", "", now, "AB@1"), true,
                 [](const ParkedRecord& r) { EXPECT_TRUE(r.callsign.empty()); }},
        LineCase{"RegistrationTooLong", "4840d6", lf_parked("C7", "B738", "ABCDEFGHIJKLM", now, "K1"), true,
                 [](const ParkedRecord& r) { EXPECT_TRUE(r.registration.empty()); }},
        LineCase{"StandNotText", "4840d6", json::array({52.31, 4.765, 7, "B738", "", now, "K1"}), false},
        LineCase{"ReservedStand", "4840d6", lf_parked("G3", "B738", "", now, "K1"), false},
        LineCase{"UserStand", "4840d6", lf_parked("F1", "B738", "", now, "K1"), false},
        LineCase{"BadPositionSilent", "4840d6", json::array({95.0, 4.7, "C7", "B738", "", now, "K1"}), false},
        // A latitude as text is no latitude: not 0, and not the park airport's traffic.
        LineCase{"LatitudeAsText", "4840d6", json::array({"52.31", 4.765, "C7", "B738", "", now, "K1"}), false},
        LineCase{"LongitudeMissing", "4840d6", json::array({52.31, nullptr, "C7", "B738", "", now, "K1"}), false},
        // Only the park airport's own parked traffic.
        LineCase{"OutsideTheParkAirportsBox", "4840d6",
                 json::array({52.4500, 4.7650, "C7", "B738", "", now, "K1"}), false},
        LineCase{"StandOfAnotherAirport", "4840d6", lf_parked("EHRD_6", "B738", "", now, "K1"), false},
        LineCase{"StandWithTheParkAirportsCode", "4840d6", lf_parked("EHAM_C7", "B738", "", now, "K1"), true,
                 [](const ParkedRecord& r) { EXPECT_EQ(r.standName, "EHAM_C7"); }},
        LineCase{"StandPrefixThatIsNoAirport", "4840d6", lf_parked("APRON_7", "B738", "", now, "K1"), true},
        // Control characters reach neither a record nor the log.
        LineCase{"StandWithCarriageReturn", "4840d6", lf_parked("C7\r", "B738", "", now, "K1"), false},
        LineCase{"CallsignWithLineFeed", "4840d6", lf_parked("C7", "B738", "", now, "KL\nM1"), true,
                 [](const ParkedRecord& r) { EXPECT_TRUE(r.callsign.empty()); }},
        LineCase{"FloatTimeIsCut", "4840d6", lf_parked("C7", "B738", "", static_cast<double>(testNow) - 0.9, "K1"),
                 true, {}},
        LineCase{"TimeNotNumber", "4840d6", lf_parked("C7", "B738", "", "noon", "K1"), false, {}, true},
        // Seen times no clock can have, checked before any cast.
        LineCase{"TimeBeyond64Bits", "4840d6", lf_parked("C7", "B738", "", 7e19, "K1"), false, {}, false,
                 "parked line refused, seen time: 7e+19"},
        LineCase{"TimeLargestUnsigned", "4840d6", lf_parked("C7", "B738", "", json(UINT64_MAX), "K1"), false, {},
                 false, "parked line refused, seen time: "},
        LineCase{"TimeDaysAhead", "4840d6", lf_parked("C7", "B738", "", testNow + 3 * 86400, "K1"), false, {}, false,
                 "parked line refused, seen time: "},
        LineCase{"TimeNegative", "4840d6", lf_parked("C7", "B738", "", -1, "K1"), false, {}, false,
                 "parked line refused, seen time: -1"},
        LineCase{"TimeMonthsBack", "4840d6", lf_parked("C7", "B738", "", testNow - 90 * 86400, "K1"), true},
        LineCase{"LineNotArray", "4840d6", json{{"lat", 52.3}}, false, {}, true}));

// Whole numbers are positions too, at a park airport whose box they fall in.
TEST_F(ParkedTraffic, WholeNumberPosition)
{
    // Replaces the fixture's hook before the fetch, as the box is laid around the airport the hook
    // returns; 52, 5 would lie outside Schiphol's box.
    gf_trafficParkingHooks().parkAirport = [] { return ParkAirportPlace{"EHAM", {52.0, 5.0}, -11}; };
    rtParkTrafficOnlyPar.value = true;
    // 52 and 5 are stored as JSON integers, not as floating-point numbers, and must still be
    // accepted as coordinates.
    answerWith({{"4840d6", json::array({52, 5, "C7", "B738", "", now, "K1"})}});
    ASSERT_TRUE(gf_fetchParkedTraffic());
    ASSERT_EQ(trafficClient.parkedRecords.size(), 1U);
    EXPECT_DOUBLE_EQ(trafficClient.parkedRecords[0].lon, 5.0);
}

// A park airport next to 180 degrees of longitude: its box has two halves.
TEST_F(ParkedTraffic, BoxAcross180Degrees)
{
    gf_trafficParkingHooks().parkAirport = [] { return ParkAirportPlace{"NFFN", {-17.0, 179.99}, 59}; };
    rtParkTrafficOnlyPar.value = true;
    // The box reaches about 0.05 degrees east and west. The first aircraft, at -179.99, is only
    // 0.02 degrees east of the airport across the line and stays; the second, at 179.5, is 0.49
    // degrees west and is dropped. A plain comparison of left and right would lose the first.
    answerWith({{"c81e01", json::array({-17.0, -179.99, "B1", "B738", "", now, "FJI1"})},
                {"c81e02", json::array({-17.0, 179.5, "B2", "B738", "", now, "FJI2"})}});
    ASSERT_TRUE(gf_fetchParkedTraffic());
    ASSERT_EQ(trafficClient.parkedRecords.size(), 1U);
    EXPECT_EQ(trafficClient.parkedRecords[0].standName, "B1");
}

// Times are half-hour slots of the day, 0 to 47. On the way in halfHour is the slot in which the
// aircraft was seen; afterwards the same field holds its age in half hours.
struct ShapeCase {
    const char* name;
    std::vector<ParkedRecord> seen; // halfHour = the half hour seen
    int now;
    int maxAge;
    // Lets records older than maxAge through; sorting and the removal of doubles still apply.
    bool keepOld;
    std::vector<std::string> standsKept; // in order
    std::vector<int> ages;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// Without a callsign the record cannot be taken for a double of another by callsign, only by stand
// name.
ParkedRecord lf_seen(const char* stand, int halfHour, const char* callsign = "")
{
    ParkedRecord r;
    r.standName = stand;
    r.halfHour = halfHour;
    r.callsign = callsign;
    return r;
}

class ParkedShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ParkedShape, AgeFilterSortUnique)
{
    const ShapeCase& c = GetParam();
    std::vector<ParkedRecord> records = c.seen;
    // Works on the vector in place, hence the copy of the constant case above.
    gf_shapeParkedRecords(records, c.now, c.maxAge, c.keepOld);
    std::vector<std::string> stands;
    std::vector<int> ages;
    for (const ParkedRecord& r : records) {
        stands.push_back(r.standName);
        ages.push_back(r.halfHour);
    }
    EXPECT_EQ(stands, c.standsKept);
    EXPECT_EQ(ages, c.ages);
}

// Age counts back across midnight: slot 47 seen from slot 3 is 3 - 47 + 48 = 4. The youngest comes
// first, and of two records with the same stand or callsign the younger stays: A at slots 1 and 5,
// seen from 6, has ages 5 and 1 and leaves 1. Empty callsigns never match each other, but empty
// stand names do.
INSTANTIATE_TEST_SUITE_P(
    Shaping, ParkedShape,
    ::testing::Values(
        ShapeCase{"AgeAcrossMidnight", {lf_seen("A", 47), lf_seen("B", 3)}, 3, 47, false, {"B", "A"}, {0, 4}},
        ShapeCase{"TooOldDropped", {lf_seen("A", 0), lf_seen("B", 7), lf_seen("C", 9)}, 9, 4, false, {"C", "B"}, {0, 2}},
        ShapeCase{"TooOldKeptForParkTrafficOnly", {lf_seen("A", 0), lf_seen("C", 9)}, 9, 4, true, {"C", "A"},
                  {0, 9}},
        ShapeCase{"SameStandYoungerStays", {lf_seen("A", 1, "X1"), lf_seen("A", 5, "X2")}, 6, 47, false, {"A"}, {1}},
        ShapeCase{"SameCallsignYoungerStays", {lf_seen("A", 1, "X1"), lf_seen("B", 5, "X1")}, 6, 47, false, {"B"},
                  {1}},
        ShapeCase{"EmptyCallsignsBothStay", {lf_seen("A", 1), lf_seen("B", 5)}, 6, 47, false, {"B", "A"}, {1, 5}},
        ShapeCase{"EmptyStandNamesAreOne", {lf_seen("", 1, "X1"), lf_seen("", 2, "X2")}, 6, 47, false, {""}, {4}}));

TEST_F(ParkedTraffic, BoxAroundTheParkAirport)
{
    // An answer without lines is a success, so only the request is of interest here.
    answerWith(json::object());
    ASSERT_TRUE(gf_fetchParkedTraffic());
    const auto sent = service.requests(standin::parkedTrafficKey);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].form.at("querytype"), "parkedtraffic");
    // The half height is 3 * 1.852 / 111.2 degrees, for a range of 3 nautical miles. The form
    // carries two decimals: 52.3086 + 0.04996 is sent as 52.36, and the bottom edge as 52.26.
    EXPECT_EQ(sent[0].form.at("top"), fmt::format("{:.2F}", schiphol.lat + 0.04996402877697842));
    EXPECT_EQ(sent[0].form.at("bottom"), fmt::format("{:.2F}", schiphol.lat - 0.04996402877697842));
    // 18228.34647 is the same 3 nautical miles in feet, 3 * 6076.11549, followed due west and then
    // due east to get the edges.
    EXPECT_EQ(sent[0].form.at("left"), fmt::format("{:.2F}", gf_destinationPoint(schiphol, -pi / 2, 18228.34647).lon));
    EXPECT_EQ(sent[0].form.at("right"), fmt::format("{:.2F}", gf_destinationPoint(schiphol, pi / 2, 18228.34647).lon));
    EXPECT_EQ(sent[0].form.count("buffercount"), 0U);
}

// A status other than success and what the fetch makes of it: true lets the run carry on without
// parked traffic, false reports a failure.
struct RefusalCase {
    const char* name;
    int status;
    bool result;
    const char* warning;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ParkedRefusal : public ParkedTraffic, public ::testing::WithParamInterface<RefusalCase> {};

// 400 and 403 are this licence's lot, not a reason to end the run.
TEST_P(ParkedRefusal, ByStatus)
{
    const RefusalCase& c = GetParam();
    // A leftover record from an earlier fetch, so that the empty list below proves a refusal
    // clears old traffic too.
    trafficClient.parkedRecords.push_back(ParkedRecord{});
    service.script(standin::parkedTrafficKey, ScriptedAnswer::withStatus(c.status));
    bool result = false;
    ASSERT_NO_THROW(result = gf_fetchParkedTraffic());
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(trafficClient.parkedRecords.empty());
    EXPECT_TRUE(logHas(c.warning)) << c.warning;
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ParkedRefusal,
    ::testing::Values(RefusalCase{"ParameterFault", 400, true, "===> RT parkedtraffic: RT API parameter fault"},
                      RefusalCase{"NoDataForLicence", 403, true, "===> RT parkedtraffic: No data for this license type"},
                      RefusalCase{"Reauthenticate", 401, false,
                                  "===> RT Parked traffic: re-authentication to RT API is needed APVA"},
                      RefusalCase{"Other", 500, false, "===> RT parkedtraffic error status: 500"}));

TEST_F(ParkedTraffic, TransferErrorIsNoParkedTraffic)
{
    // With the service gone the transfer itself fails. That counts as no parked traffic and
    // returns true, unlike an answer with status 401 or 500.
    service.stop();
    ASSERT_TRUE(gf_fetchParkedTraffic());
    EXPECT_TRUE(trafficClient.parkedRecords.empty());
    EXPECT_TRUE(logHas("curl parkedtraffic code_pt: "));
}

TEST_F(ParkedTraffic, AnswerNotJsonKeepsRunning)
{
    // The parse error must be caught inside the fetch and logged; it neither escapes nor turns the
    // result to false.
    service.script(standin::parkedTrafficKey, ScriptedAnswer::withBody("<html>"));
    EXPECT_TRUE(gf_fetchParkedTraffic());
    EXPECT_TRUE(logHas("parkedtraffic exception: "));
}

TEST_F(ParkedTraffic, ListOfLinesIsRefused)
{
    answerWith(json::array({lf_parked("C7", "B738", "", now, "K1")}));
    EXPECT_TRUE(gf_fetchParkedTraffic());
    EXPECT_TRUE(logHas("parkedtraffic exception: "));
    EXPECT_TRUE(trafficClient.parkedRecords.empty());
}

TEST_F(ParkedTraffic, WithoutGuidNothingIsAsked)
{
    // An empty guid means no session: the fetch returns false with status 0.
    trafficClient.guid.clear();
    EXPECT_FALSE(gf_fetchParkedTraffic());
    EXPECT_TRUE(logHas("RT parkedtraffic error status: 0"));
    EXPECT_TRUE(service.requests(standin::trafficPath).empty());
}

// The stand-in's scenario: its parked aircraft and the departure still on its stand.
TEST_F(ParkedTraffic, ScenarioParkedAircraft)
{
    service.configure([](standin::ServiceSetup& s) {
        s.scenario = standin::gf_demoScenario();
        // Starts the scenario a minute in the past, so that it is already under way when the fetch
        // asks.
        s.scenarioStart = static_cast<double>(gf_systemNow()) - 60;
    });
    maxFitPar.value = 47;
    rtParkTrafficOnlyPar.value = false;
    ASSERT_TRUE(gf_fetchParkedTraffic());
    // A set, because the order of the records is not what is tested here.
    std::set<std::string> stands;
    for (const ParkedRecord& r : trafficClient.parkedRecords)
        stands.insert(r.standName);
    EXPECT_EQ(stands, (std::set<std::string>{"B12", "E20", "H3"}));
}

} // namespace
