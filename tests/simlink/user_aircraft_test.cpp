// The user aircraft through the link: position answers with their jump test,
// stand and simulator date, the once-per-second on-ground answer, and the
// restart's stand record.
#include "link_fixture.h"

#include "foundation/geodesy.h"
#include "foundation/paths.h"
#include "foundation/time_source.h"
#include "parking/park_airports.h"
#include "records/stands.h"
#include "shell/main_window.h"
#include "shell/user_position_copy.h"
#include "shell/window_values.h"
#include "simlink/ids.h"
#include "simlink/link_internal.h"
#include "simlink/user_aircraft.h"
#include "simlink/user_stand.h"
#include "support/program_links.h"
#include "support/stand_at.h"

#include <cstring>
#include <fstream>
#include <limits>
#include <new>

namespace apv::test {
namespace {

constexpr double nmInDegrees = 1.0 / 60.0; // of latitude, near enough for the bounds below

// Starts simulator and link for each test and offers helpers that set the aircraft, ask for an
// answer and return once the link has handled it.
class UserAircraftLink : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        ASSERT_TRUE(startSimAndLink());
    }
    // The simulator answers the request before the link reads the marker after it.
    void answerPosition(const standin::UserAircraft& user)
    {
        // The aircraft has to be set before the request, since the answer carries what the
        // simulator holds at that time.
        sim->setUserAircraft(user);
        gf_requestUserPosition();
        syncWithLink();
    }
    // Sends the on-ground request itself rather than waiting for the one that comes each second,
    // so a test decides exactly when the answer arrives.
    void answerOnGround()
    {
        {
            // The connection is shared with the link thread, so the call is made under its mutex.
            // The inner block releases it before syncWithLink, which needs the link thread to move
            // on.
            std::lock_guard lock(simConnectMutex);
            ASSERT_EQ(SimConnect_RequestDataOnSimObject(simConnectHandle, gf_id(RequestId::UserOnGround),
                                                        gf_id(DataDefinitionId::UserOnGround), simConnectUserObject,
                                                        simConnectPeriodOnce, 0, 0, 0, 0),
                      simConnectOk);
        }
        syncWithLink();
    }
    static standin::UserAircraft at(double lat, double lon)
    {
        standin::UserAircraft u;
        u.latitude = lat;
        u.longitude = lon;
        return u;
    }
};

TEST_F(UserAircraftLink, PositionIsStoredWithTheUserObjectIdAndNoNegativeAltitude)
{
    auto u = at(50.03, 8.57);
    // A negative altitude is stored as 0; the other values pass through unchanged.
    u.altitude = -12.5;
    u.altitudeAboveGround = 3;
    u.groundVelocity = 14;
    EXPECT_EQ(userObjectId, initialUserObjectId);
    // The answer comes later: the call gives the previous position.
    sim->setUserAircraft(u);
    // The request is asynchronous: the call returns the position known so far, here still the
    // initial 0.0, and the new one is visible only after the link has read the answer.
    EXPECT_EQ(gf_requestUserPosition().latitude, 0.0);
    syncWithLink();
    const UserPosition p = gf_userPosition();
    EXPECT_DOUBLE_EQ(p.latitude, 50.03);
    EXPECT_DOUBLE_EQ(p.longitude, 8.57);
    EXPECT_EQ(p.altitude, 0.0);
    EXPECT_DOUBLE_EQ(p.altitudeAboveGround, 3);
    EXPECT_DOUBLE_EQ(p.groundVelocity, 14);
    EXPECT_EQ(userObjectId, 1u); // the stand-in's user object
    EXPECT_EQ(gf_requestUserPosition().latitude, 50.03);
}

TEST_F(UserAircraftLink, AJumpOfMoreThanTenMilesRestartsButNeverOnTheFirstAnswer)
{
    // The first answer lies far from null island, where its predecessor is.
    answerPosition(at(50.0, 8.0));
    EXPECT_EQ(logCount("Teleport"), 0u);
    // 9.5 nm on: still the same flight.
    const double second = 50.0 + 9.5 * nmInDegrees;
    // Checks the test's own numbers with the program's distance function: 9.5 / 60 adds about
    // 0.158 degrees and must stay below ten miles, while the 0.175 degrees added later must exceed
    // them.
    ASSERT_LT(gf_distanceNm({50.0, 8.0}, {second, 8.0}), 10.0);
    answerPosition(at(second, 8.0));
    EXPECT_EQ(logCount("Teleport"), 0u);
    EXPECT_EQ(recordedExit.requests, 0);
    // 10.5 nm from the previous answer, not from the first.
    const double third = second + 10.5 * nmInDegrees;
    ASSERT_GT(gf_distanceNm({second, 8.0}, {third, 8.0}), 10.0);
    answerPosition(at(third, 8.0));
    EXPECT_EQ(logCount("Teleport"), 1u);
    EXPECT_EQ(recordedExit.reason, ExitReason::RESTART);
    // The restart is requested with a delay of 45 seconds, not carried out at once.
    EXPECT_EQ(recordedExit.seconds, 45);
}

// Every date is answered twice. Without the professional licence the time must stay 0, with it the
// date must arrive, so the licence flag alone makes the difference.
TEST_F(UserAircraftLink, ZuluDateBecomesSimulatorTimeForProfessionalLicences)
{
    const struct {
        const char* zulu;
        std::int64_t posix;
    } cases[] = {
        {"2024-03-01T00:00:00", 1709251200}, // day 61 of a leap year
        {"2025-01-01T00:00:00", 1735689600}, // day 1 of the year after
        {"2024-12-31T23:59:59", 1735689599}, // day 366
        {"2023-03-01T12:30:00", 1677673800}, // day 60 of a common year
    };
    standin::UserAircraft u = at(50.0, 8.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zulu);
        sim->setZulu(standin::gf_parseZulu(c.zulu));
        rtProfessional = false;
        // Clears the result of the previous case, which could otherwise hide a missing update.
        simTimeSeconds = 0;
        answerPosition(u);
        EXPECT_EQ(simTimeSeconds, 0);
        rtProfessional = true;
        answerPosition(u);
        EXPECT_EQ(simTimeSeconds, c.posix);
    }
    // The flag is global and would carry over into later tests.
    rtProfessional = false;
}

TEST(ZuluSeconds, CountsDaysInTheGregorianCalendar)
{
    // Days count from 1, so day 61 adds 60 days: 1704067200 for the start of 2024 plus 60 * 86400
    // gives 1709251200. 2000 is a leap year because 400 divides it, hence its day 366.
    const struct {
        std::int64_t year, day, time, posix;
    } cases[] = {
        {1970, 1, 0, 0},           {2024, 61, 0, 1709251200}, {2025, 1, 0, 1735689600},
        {2000, 366, 86399, 978307199}, {2100, 60, 0, 4107542400}, // 2100 is no leap year: day 60 is 1 March
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posix);
        EXPECT_EQ(gf_zuluSeconds(c.year, c.day, c.time), c.posix);
    }
}

// The block comes from outside: values beyond the calendar are refused before
// any narrowing or arithmetic.
TEST(ZuluSeconds, RefusesWhatNoCalendarHas)
{
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t small = std::numeric_limits<std::int64_t>::min();
    // Values just outside each range stand beside the extremes of the type. The extremes matter
    // because signed overflow, as in multiplying such a day by 86400, is undefined behaviour. Day
    // 366 depends on the year, and 86400 is the first second of the next day.
    const struct {
        const char* name;
        std::int64_t year, day, time;
    } refused[] = {
        {"year 0", 0, 1, 0},           {"year 10000", 10000, 1, 0},       {"largest year", big, 1, 0},
        {"smallest year", small, 1, 0}, {"day 0", 2024, 0, 0},           {"day 366 of 2023", 2023, 366, 0},
        {"day 367", 2024, 367, 0},     {"largest day", 2024, big, 0},     {"smallest day", 2024, small, 0},
        {"time -1", 2024, 1, -1},      {"time 86400", 2024, 1, 86400},   {"largest time", 2024, 1, big},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gf_zuluSeconds(c.year, c.day, c.time), std::nullopt);
    }
    // The outermost accepted moments: the first second of year 1, which is negative, and the last
    // second of year 9999.
    EXPECT_EQ(gf_zuluSeconds(1, 1, 0), -62135596800);
    EXPECT_EQ(gf_zuluSeconds(9999, 365, 86399), 253402300799);
}

// An absurd date in a position answer leaves the simulator time as it was,
// with one log line until a real date comes again.
TEST(ZuluBlock, AbsurdDateLeavesTheSimulatorTime)
{
    // The folder must exist before the log is opened, because the log lines are read back from it
    // at the end.
    TempDir dir;
    gf_openLog();
    // Builds a position answer by hand and passes it to the handler directly, without simulator or
    // link thread, so any date can be put into it.
    const auto answer = [](std::int64_t year, std::int64_t day, std::int64_t time) {
        // Room for the message header and the position behind it. A plain byte array has no
        // alignment of its own, so alignas provides what the message placed into it needs.
        alignas(SimConnectRecvSimObjectDataMsg) unsigned char buffer[sizeof(SimConnectRecvSimObjectDataMsg) +
                                                                     sizeof(UserPosition)] = {};
        auto* message = new (buffer) SimConnectRecvSimObjectDataMsg{};
        message->requestId = gf_id(RequestId::UserPosition);
        message->objectId = 7;
        UserPosition p;
        // The same place in each answer, so only the date differs from one to the next.
        p.latitude = 50.0;
        p.longitude = 8.0;
        p.zuluYear = year;
        p.zuluDayOfYear = day;
        p.zuluTime = time;
        std::memcpy(&message->data, &p, sizeof p);
        lf_onSimObjectData(*message);
    };
    // Without the licence the date would be ignored and the checks would pass without testing the
    // refusal.
    rtProfessional = true;
    // A known time, 1 March 2024, that the refused dates must leave standing.
    simTimeSeconds = 1709251200;
    answer(std::numeric_limits<std::int64_t>::max(), 1, 0);
    answer(2024, std::numeric_limits<std::int64_t>::min(), 0);
    EXPECT_EQ(simTimeSeconds, 1709251200);
    // A valid date both sets the time and ends the silence, so the next refusal is logged again.
    answer(2025, 1, 0);
    EXPECT_EQ(simTimeSeconds, 1735689600);
    answer(2024, 1, 1LL << 62);
    EXPECT_EQ(simTimeSeconds, 1735689600);
    rtProfessional = false;
    // Closed before reading, so that the file is complete.
    gf_closeLog();
    const auto lines = fileLines(dir / "Log.txt");
    // Three refusals give two lines: the second follows the first directly and is silent, the
    // third comes after a valid date.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("zulu date refused: year ", 0) == 0; }),
              2);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "zulu date refused: year 9223372036854775807, day 1, time 0"),
              lines.end());
}

TEST_F(UserAircraftLink, OnGroundAnswerTicksTheSecondButWaitsForAKnownPosition)
{
    auto u = at(50.0, 8.0);
    u.onGround = true;
    sim->setUserAircraft(u);
    // Cleared before each answer that is checked for it, so a tick can come only from that answer.
    simSecondTick = false;
    // Still at null island: only the tick.
    answerOnGround();
    EXPECT_TRUE(simSecondTick);
    EXPECT_FALSE(userOnGroundKnown);
    EXPECT_FALSE(userOnGround);

    // With a position away from 0/0 known, the next on-ground answer is taken over as well as
    // ticking.
    answerPosition(u);
    simSecondTick = false;
    answerOnGround();
    EXPECT_TRUE(simSecondTick);
    EXPECT_TRUE(userOnGroundKnown);
    EXPECT_TRUE(userOnGround);

    u.onGround = false;
    sim->setUserAircraft(u);
    // Leaving the ground changes the state, but it remains known.
    answerOnGround();
    EXPECT_FALSE(userOnGround);
    EXPECT_TRUE(userOnGroundKnown);
}

TEST_F(UserAircraftLink, FailedPositionRequestIsLoggedAndCountedAndNoneIsSentWhileDisabled)
{
    // Compared with a count taken here and not with zero, because requests may have been sent
    // before.
    const std::size_t sent = sim->countCalls("RequestDataOnSimObject");
    simConnectDisabled = true;
    gf_requestUserPosition();
    EXPECT_EQ(sim->countCalls("RequestDataOnSimObject"), sent);
    loseSimulator();
    gf_requestUserPosition();
    EXPECT_EQ(logCount("===> SimConnect request user ac position fails"), 1u);
    EXPECT_EQ(simRequestErrors, 1);
}

// The user aircraft parked at the park airport: its stand is shown and kept
// as the reserved stand when the flight is left.
class UserStand : public UserAircraftLink {
    // As a member it is in place before SetUp runs and stays until after TearDown.
    test::KeptProgramLinks links_; // the user's stand reaches the park airports list
protected:
    void SetUp() override
    {
        UserAircraftLink::SetUp();
        stands = {test::standAt("V106", 1, {50.0500, 8.5700}), test::standAt("A12", 2, {50.0400, 8.5600})};
        parkAirport.code = "EDDF";
        parkAirports = {ParkAirport{"EDDF", "", 50.03, 8.57, 0}, ParkAirport{"EDDM", "", 48.35, 11.78, 0}};
        std::filesystem::create_directories(myParkAirportsFile.parent_path());
        // The park airport starts second in the file with stand 105, so both the new stand and the
        // move to the front can be seen later.
        writeFile(myParkAirportsFile, "LFPG\r\nEDDF,105\r\n");
        parked = at(50.04001, 8.56001); // about 1.3 m from A12
        parked.onGround = true;
        // The order matters: an on-ground answer counts only once a position is known, and a stand
        // is named only for an aircraft on the ground. The second position answer is therefore the
        // first that can find A12.
        answerPosition(parked);
        answerOnGround();
        answerPosition(parked);
    }
    void TearDown() override
    {
        stands.clear();
        parkAirports.clear();
        UserAircraftLink::TearDown();
    }
    standin::UserAircraft parked;
};

TEST_F(UserStand, IsShownWhileTheAircraftStandsOnIt)
{
    EXPECT_EQ(mainWindow.userStandText.get(), "A12");
    auto away = parked;
    // Well outside the 55 m within which a stand is found.
    away.latitude += 0.001; // about 111 m
    answerPosition(away);
    EXPECT_EQ(mainWindow.userStandText.get(), "");
    answerPosition(parked);
    EXPECT_EQ(mainWindow.userStandText.get(), "A12");
}

TEST_F(UserStand, ALoadedFlightRecordsItAsTheReservedStandOfTheParkAirport)
{
    // The two cases that must not write come first, because the file is carried from one round to
    // the next. A ground speed of 2 still counts as parked, 2.5 does not. Recording replaces 105
    // with A12 and moves the EDDF line to the front.
    const struct {
        const char* name;
        double groundSpeed;
        const char* parkAirportCode;
        const char* fileAfter;
    } cases[] = {
        {"rolling", 2.5, "EDDF", "LFPG\r\nEDDF,105\r\n"},
        {"front entry not the park airport", 0, "EDDM", "LFPG\r\nEDDF,105\r\n"},
        {"parked", 2, "EDDF", "EDDF,A12\r\nLFPG\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserPosition copy = gf_userPosition();
        copy.groundVelocity = c.groundSpeed;
        gf_setUserPositionCopy(copy);
        parkAirport.code = c.parkAirportCode;
        // Reset in every round, or the wait below would end at once on the exit of the round
        // before.
        exitRequested = false;
        sim->sendFlightLoaded();
        ASSERT_TRUE(waitFor([] { return exitRequested.load(); }));
        // The exit flag may be up before the handler is through; the file is read only after the
        // link has caught up.
        syncWithLink();
        EXPECT_EQ(readFile(myParkAirportsFile), c.fileAfter);
    }
    // The list in memory has to follow the file, and the single log line shows that only the
    // parked case recorded a stand.
    EXPECT_EQ(parkAirports.front().reservedStand, "A12");
    EXPECT_EQ(logCount("my_park_airports.txt:EDDF,A12 updated stand"), 1u);
}

TEST(UserStandName, NearestWithin55MetresOnTheGroundAndCachedByPosition)
{
    stands = {test::standAt("A1", 1, {50.0, 8.0}), test::standAt("A2", 2, {50.0003, 8.0}), // 33 m north
              test::standAt("A3", 3, {50.0003, 8.0})};
    // At 50.0002 the aircraft is about 22 m from A1 and 11 m from A2 and A3, which share one
    // place, so the earlier A2 wins. At 50.00084 it is 0.00054 degrees, about 60 m, from the
    // nearest stand and gets none.
    const struct {
        const char* name;
        LatLon position;
        const char* stand;
    } cases[] = {
        {"on A1", {50.00001, 8.0}, "A1"},
        {"nearer A2, tie to the earlier stand", {50.0002, 8.0}, "A2"},
        {"about 60 m beyond A2", {50.00084, 8.0}, ""},
    };
    userOnGround = false;
    // In the air there is no stand even right on A1. The loop then asks for the same position and
    // expects A1, so this empty answer must not stay in the cache.
    EXPECT_EQ(gf_userStandName(cases[0].position), "");
    userOnGround = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gf_userStandName(c.position), c.stand);
    }
    // New stands under the same position: the cache answers until it is cleared.
    const LatLon still{50.0002, 8.0};
    EXPECT_EQ(gf_userStandName(still), "A2");
    stands = {test::standAt("B7", 1, {50.0002, 8.0})};
    EXPECT_EQ(gf_userStandName(still), "A2");
    gf_clearUserStandCache();
    EXPECT_EQ(gf_userStandName(still), "B7");
    stands.clear();
    // The cache still belongs to this position and was not cleared, yet with no stands at all the
    // answer must be empty and not B7.
    EXPECT_EQ(gf_userStandName(still), "");
    userOnGround = false;
}

} // namespace
} // namespace apv::test
