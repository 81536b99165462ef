/*
 * Runs the main loop against recording hooks in place of the other subsystems, and checks which
 * jobs a simulator second starts, which requests they end and when the loop sleeps or stops. The
 * fixture fills gf_mainLoopCalls with the recorders; stepping tests set globals, call second(n)
 * for one tick and then read the Recorder or the globals. The clock tests also replace the loop's
 * clock and run mainLoop itself, moving time from their tick and sleep hooks. Flags, counters and
 * collections are global, so they carry over from one second to the next within a test, and the
 * fixture's kept members put them back at its end.
 */
#include "app/main_loop.h"

#include "app/kept_run_state.h"
#include "app/request_flags.h"
#include "app/run_thread.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "foundation/time_source.h"
#include "livetraffic/traffic_client.h"
#include "parking/park_airports.h"
#include "parking/static_parking.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "records/traffic_handover.h"
#include "shell/main_window.h"
#include "shell/status_line.h"
#include "shell/window_values.h"
#include "simlink/queues.h"
#include "support/kept_engine.h"
#include "support/kept_global.h"
#include "support/kept_main_window.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/stand_at.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace apv::test {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// Every call the loop makes into the other subsystems, by name.
struct Recorder {
    std::vector<std::string> calls;
    // The shift in minutes and the quiet argument of each call.
    std::vector<std::pair<int, bool>> timeShifts;
    // The argument of each adjustStaticParking call, which tells whether the park traffic only
    // setting had changed.
    std::vector<bool> adjustments;
    std::vector<std::pair<ExitReason, int>> exits;
    // Runs inside the engine tick, after the call is noted. Tests use it to let time pass, raise
    // an exit flag or throw from within a tick. It may stay empty.
    std::function<void()> onEngineTick;

    // Matches the whole name, so "updateParkAirport(start)" does not count as "updateParkAirport".
    int count(const std::string& name) const
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
};

// Base of the stepping and clock tests. The kept members are built before SetUp installs the hooks
// and destroyed after TearDown, so they hold the state from before the test.
class MainLoopTest : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    KeptMainWindow keptMainWindow_;
    // The loop's hooks and the flags and counters its ticks change.
    Kept<MainLoopCalls> keptCalls_{gf_mainLoopCalls()};
    KeptRunState keptRunState_;
    // The engine's collections the tests fill and the ticks work on.
    KeptEngine keptEngine_;

protected:
    void SetUp() override
    {
        gf_openLog();
        MainLoopCalls& c = gf_mainLoopCalls();
        // Makes a hook that does nothing but note its name. It is used for the calls whose
        // arguments no test looks at.
        const auto note = [this](const char* name) { return [this, name] { rec.calls.emplace_back(name); }; };
        c.engineTick = [this] {
            rec.calls.emplace_back("engineTick");
            if (rec.onEngineTick)
                rec.onEngineTick();
        };
        c.processSimResults = note("processSimResults");
        c.updateRtStates = note("updateRtStates");
        c.updateTrafficBox = note("updateTrafficBox");
        c.updateStatusCounts = note("updateStatusCounts");
        c.clearReservedStand = note("clearReservedStand");
        // Supplies the text the loop is expected to show on the message line, which the re-read
        // test checks word for word.
        c.checkParkAirports = [this](bool, std::string& text) {
            rec.calls.emplace_back("checkParkAirports");
            text = "2 park airports read";
            return true;
        };
        c.disableParkingControls = note("disableParkingControls");
        c.adjustStaticParking = [this](bool toggled) {
            rec.calls.emplace_back("adjustStaticParking");
            rec.adjustments.push_back(toggled);
        };
        // Writes the start variant under another name, so that tests can count the periodic update
        // by itself.
        c.updateParkAirport = [this](bool start) { rec.calls.emplace_back(start ? "updateParkAirport(start)" : "updateParkAirport"); };
        c.removeStaticTwins = note("removeStaticTwins");
        c.writeCallsignObjectIds = note("writeCallsignObjectIds");
        c.findCallsign = note("findCallsign");
        c.removeAllStatics = note("removeAllStatics");
        c.autoRange = note("autoRange");
        c.logUnmatchedTypes = note("logUnmatchedTypes");
        c.logLiveryMatchingSummary = note("logLiveryMatchingSummary");
        c.setTimeShift = [this](int minutes, bool quiet) { rec.timeShifts.emplace_back(minutes, quiet); };
        // Only notes the request. The loop is not stopped by it, so a test can go on stepping
        // after an exit was asked for.
        c.exit = [this](ExitReason reason, int seconds) { rec.exits.emplace_back(reason, seconds); };
        // The starting point is a running flight with nothing logged about idling. A test of the
        // idle branch has to clear flightRunning itself.
        flightRunning = true;
        idleLogged = false;
    }
    // Runs before the members go, so the log is closed while its temporary directory still exists.
    void TearDown() override { gf_closeLog(); }

    // The tick on which simulator second n arrives.
    void second(int n)
    {
        // The loop adds the second itself, so the counter is set one lower: second(30) sets 29 and
        // the tick works as 30. Seconds that a test jumps over are not made up, and their jobs do
        // not run.
        flightSeconds = n - 1;
        simSecondTick = true;
        lf_cycle();
    }

    std::vector<std::string> logLines() const { return fileLines(dir / "Log.txt"); }
    int loggedEnding(const std::string& tail) const
    {
        int n = 0;
        // Compares line ends, so whatever precedes the text in a log line does not matter. The
        // length check comes first because the subtraction is unsigned and would wrap for a line
        // shorter than the text.
        for (const std::string& line : logLines())
            if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                ++n;
        return n;
    }
    std::string messageText()
    {
        // Held until the copy for the caller is made, since the text is shared with other threads.
        std::lock_guard lock(mainWindow.messageMutex);
        return mainWindow.messageText;
    }

    TempDir dir;
    Recorder rec;
};

// A second with jobs that must run exactly once and jobs that must not run at all. A job in
// neither list is left unchecked, so a row does not describe its second completely.
struct ScheduleCase {
    int n;
    std::vector<std::string> runs;
    std::vector<std::string> skips;
};

// The jobs by the seconds counter; the 16-, 61- and 62-second jobs give way
// to the multiples of 15.
TEST_F(MainLoopTest, JobsRunByTheSecondsCounter)
{
    // Opens every gate that could hold back a job, including one static for the twin check, so
    // that the counter alone decides. The next test closes the gates one at a time.
    autoRangePar.value = true;
    callsignObjectIdsPar.value = true;
    msfs2020Par.value = true;
    statics.push_back(AiAircraft{});
    const std::vector<std::string> quarter{"updateRtStates", "updateTrafficBox"};
    // Worked examples of giving way: 240 is 15 x 16, so the park airport update is dropped there
    // and comes at 256. In the same way 915 is 61 x 15 and loses the twin check, which comes at
    // 976, being 61 x 16, together with the park airport update. Auto range goes by half minutes,
    // so 15 skips it and 30 runs it; the unmatched types are logged at 1200, the matching summary
    // at 86400.
    const ScheduleCase cases[] = {
        {1, {}, {"updateRtStates", "updateParkAirport", "autoRange", "removeStaticTwins", "writeCallsignObjectIds"}},
        {15, quarter, {"updateParkAirport", "autoRange"}},
        {16, {"updateParkAirport"}, {"updateRtStates", "autoRange"}},
        {30, {"updateRtStates", "updateTrafficBox", "autoRange"}, {"logUnmatchedTypes"}},
        {61, {"removeStaticTwins"}, {"updateRtStates"}},
        {62, {"writeCallsignObjectIds"}, {"updateParkAirport"}},
        {240, quarter, {"updateParkAirport"}},
        {256, {"updateParkAirport"}, {}},
        {915, quarter, {"removeStaticTwins"}},
        {976, {"updateParkAirport", "removeStaticTwins"}, {}},
        {1200, {"autoRange", "logUnmatchedTypes"}, {"logLiveryMatchingSummary"}},
        {86400, {"logUnmatchedTypes", "logLiveryMatchingSummary"}, {}},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.n);
        // The counts are meant per second, so the calls of the row before are dropped.
        rec.calls.clear();
        second(c.n);
        EXPECT_EQ(rec.count("engineTick"), 1);
        EXPECT_EQ(rec.count("updateStatusCounts"), 1);
        for (const std::string& job : c.runs)
            EXPECT_EQ(rec.count(job), 1) << job;
        for (const std::string& job : c.skips)
            EXPECT_EQ(rec.count(job), 0) << job;
    }
}

TEST_F(MainLoopTest, SettingsGateTheirJobs)
{
    struct Case {
        const char* name;
        bool autoRange, callsignFile, msfs2020, withStatics;
        int n;
        const char* job;
        int expected;
    };
    // Every row uses a second on which the job ran in the schedule test and closes one gate, so a
    // count of zero can only come from that gate.
    const Case cases[] = {
        {"auto range off", false, true, true, true, 30, "autoRange", 0},
        {"2024 edition writes no callsign file", true, true, false, true, 62, "writeCallsignObjectIds", 0},
        {"callsign file off", true, false, true, true, 62, "writeCallsignObjectIds", 0},
        {"no statics, no twins", true, true, true, false, 61, "removeStaticTwins", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        autoRangePar.value = c.autoRange;
        callsignObjectIdsPar.value = c.callsignFile;
        msfs2020Par.value = c.msfs2020;
        statics.clear();
        if (c.withStatics)
            statics.push_back(AiAircraft{});
        rec.calls.clear();
        second(c.n);
        EXPECT_EQ(rec.count(c.job), c.expected);
    }
}

TEST_F(MainLoopTest, RenewalCountdownAndDayEnd)
{
    // The minutes run down from 20 and start over: 1140 seconds are 19 minutes and leave 1, 1200
    // gives 20 and not 0, and 1260 is back at 19.
    const std::pair<int, int> countdowns[] = {{60, 19}, {120, 18}, {1140, 1}, {1200, 20}, {1260, 19}};
    for (const auto& [n, minutes] : countdowns) {
        second(n);
        EXPECT_EQ(mainWindow.renewalCountdown.load(), minutes) << n;
    }
    // The day's last second empties this map and sets the counter to 0, so the schedule starts
    // over with second 1.
    hexIdLiveries[12345] = "a title";
    second(86400);
    EXPECT_EQ(flightSeconds.load(), 0);
    EXPECT_TRUE(hexIdLiveries.empty());
}

TEST_F(MainLoopTest, TwentyMinutesAskForARenewalOnlyWithAStandFile)
{
    struct Case {
        bool apf, initialLoadOnly, parkTrafficOnly;
        bool requested;
    };
    // A renewal needs a loaded apf, and initial load only prevents it unless park traffic only is
    // on as well. The labels paint its countdown by the same rule, so the two must change
    // together.
    for (const Case& c : {Case{true, false, false, true}, Case{false, false, false, false},
                          Case{true, true, false, false}, Case{true, true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.apf << c.initialLoadOnly << c.parkTrafficOnly);
        apfLoaded = c.apf;
        initialLoadOnlyPar.value = c.initialLoadOnly;
        rtParkTrafficOnlyPar.value = c.parkTrafficOnly;
        // The row before may have left the request raised, which would hide that this row did not
        // ask for one.
        parkingRecomputeRequested = false;
        second(1200);
        EXPECT_EQ(parkingRecomputeRequested.load(), c.requested);
    }
}

// First step at a multiple of 15: controls greyed, ids collected; second
// step 15 seconds later: the parking is adjusted and the request ends.
TEST_F(MainLoopTest, ParkingRecomputeTakesTwoQuarterMinuteSteps)
{
    parkAirport.code = "EDDF";
    stands.push_back(test::standAt("A1", 1, {50.0, 8.5}));
    parkingRecomputeRequested = true;
    parkTrafficOnlyChanged = true;
    gf_showMessage("old news", false);

    // 16 is no multiple of 15, so the request waits, while the ordinary park airport update still
    // runs and gives the first count.
    second(16);
    EXPECT_EQ(rec.count("disableParkingControls"), 0);
    second(30);
    EXPECT_EQ(rec.count("disableParkingControls"), 1);
    EXPECT_TRUE(trafficClient.collectIds.load());
    EXPECT_TRUE(parkingRecomputePhase);
    EXPECT_EQ(rec.count("updateParkAirport"), 1); // at 16
    // 32 is a multiple of 16 and would be due. The update is held back because the first step has
    // run and the second has not.
    second(32); // no park airport update while half done
    EXPECT_EQ(rec.count("updateParkAirport"), 1);
    second(45);
    EXPECT_EQ(rec.count("adjustStaticParking"), 1);
    // The true is the parkTrafficOnlyChanged flag raised above, handed on as the argument; the
    // step then clears the flag so that a later recompute does not see it again.
    EXPECT_EQ(rec.adjustments, std::vector<bool>{true});
    EXPECT_FALSE(parkTrafficOnlyChanged.load());
    EXPECT_FALSE(parkingRecomputeRequested.load());
    EXPECT_FALSE(parkingRecomputePhase);
    // The finished recompute also clears the message line, here the "old news" shown before it
    // began.
    EXPECT_EQ(messageText(), "");
    // 48 is the next multiple of 16, and its update shows that the hold ended with the second
    // step.
    second(48);
    EXPECT_EQ(rec.count("updateParkAirport"), 2);
}

TEST_F(MainLoopTest, ReaderErrorEndsTheRunAtTheNextHalfMinute)
{
    readerError = true;
    // The flag is already up at 29 but is looked at on the half minute. At 30 the loop asks for
    // the exit once, with no waiting seconds, and leaves the error text for the window.
    second(29);
    EXPECT_TRUE(rec.exits.empty());
    second(30);
    ASSERT_EQ(rec.exits.size(), 1u);
    EXPECT_EQ(rec.exits[0].first, ExitReason::SYSTEM_ERROR);
    EXPECT_EQ(rec.exits[0].second, 0);
    std::lock_guard lock(mainWindow.messageMutex);
    EXPECT_EQ(mainWindow.errorText, "1001: RT error");
}

TEST_F(MainLoopTest, MatchingDepthRaisedEmptiesUnmatchedTypesAtTheHalfMinute)
{
    unmatchedTypes["B738 KLM"] = 1;
    matchingDepthRaised = true;
    // A quarter minute is not enough: at 15 the entry and the request both stay. At 30 the map is
    // emptied and the request ends.
    second(15);
    EXPECT_EQ(unmatchedTypes.size(), 1u);
    second(30);
    EXPECT_TRUE(unmatchedTypes.empty());
    EXPECT_FALSE(matchingDepthRaised.load());
}

TEST_F(MainLoopTest, ReReadWaitsWhileTheParkingIsBusy)
{
    reReadRequested = true;
    staticParkingBusy = true;
    // The busy parking postpones the request and does not drop it: the flag stays up and is served
    // at 30, once the parking is free.
    second(15);
    EXPECT_EQ(rec.count("checkParkAirports"), 0);
    EXPECT_TRUE(reReadRequested.load());
    staticParkingBusy = false;
    second(30);
    EXPECT_EQ(rec.count("checkParkAirports"), 1);
    EXPECT_FALSE(reReadRequested.load());
    EXPECT_EQ(messageText(), "2 park airports read");
}

// Engine ticks go on without the simulator, while the second's work waits for simSecondTick. The
// counter stands at 14, so a single wrongly counted second would start the jobs of 15. In 300
// ticks the idle refresh would have come three times, so the zero also shows that it stays out of
// a running flight.
TEST_F(MainLoopTest, NoSimulatorSecondNoSecondWork)
{
    flightSeconds = 14;
    simSecondTick = false;
    for (int i = 0; i < 300; ++i)
        lf_cycle();
    EXPECT_EQ(rec.count("engineTick"), 300);
    EXPECT_EQ(rec.count("updateStatusCounts"), 0);
    EXPECT_EQ(flightSeconds.load(), 14);
}

TEST_F(MainLoopTest, MessageExpiresAtTheTwentyFifthSecond)
{
    // The message is stamped with clock 10 and so expires at 35. Each second moves the clock on by
    // one, and starting at second 11 keeps clock and counter equal, which makes the loop's numbers
    // readable as clock values.
    mainWindow.messageClock = 10;
    gf_showMessage("hello", false);
    for (int s = 11; s < 35; ++s) {
        second(s);
        // Stops at the first early loss; the clock value in the message tells when it happened.
        ASSERT_EQ(messageText(), "hello") << "clock " << mainWindow.messageClock.load();
    }
    second(35);
    EXPECT_EQ(mainWindow.messageClock.load(), 35);
    EXPECT_EQ(messageText(), "");
}

// While idle the loop still handles simulator results but skips the engine, throws away waiting
// position updates and withdraws the wish for a traffic batch. When the flight runs again, the
// wish returns.
TEST_F(MainLoopTest, FlightNotRunningAndResumedAreLoggedOnceEach)
{
    flightRunning = false;
    {
        std::lock_guard lock(trafficBatchMutex);
        trafficBatchWanted = true;
    }
    positionBufferToFill->push_back(PositionUpdate{});
    // 250 ticks contain two full rounds of 100, hence the two refreshes expected below, and give a
    // repeated log line plenty of chances to show up.
    for (int i = 0; i < 250; ++i)
        lf_cycle();
    EXPECT_EQ(loggedEnding(" Flight not running"), 1);
    EXPECT_EQ(rec.count("processSimResults"), 250);
    EXPECT_EQ(rec.count("engineTick"), 0);
    // The idle refresh runs once every 100 ticks.
    EXPECT_EQ(rec.count("updateStatusCounts"), 2);
    EXPECT_EQ(rec.count("updateTrafficBox"), 2);
    EXPECT_TRUE(positionBufferToFill->empty());
    {
        std::lock_guard lock(trafficBatchMutex);
        EXPECT_FALSE(trafficBatchWanted);
    }

    flightRunning = true;
    // Several seconds, so that a resume line written on each of them would be noticed.
    for (int s = 1; s <= 3; ++s)
        second(s);
    EXPECT_EQ(loggedEnding(" Flight resumed"), 1);
    EXPECT_EQ(loggedEnding(" Flight not running"), 1);
    {
        std::lock_guard lock(trafficBatchMutex);
        EXPECT_TRUE(trafficBatchWanted);
    }
}

TEST_F(MainLoopTest, SimulatorTimeJumpsMoveTheTimeShift)
{
    rtProfessional = true;
    simTimePar.value = true;
    const std::int64_t now = gf_systemNow();
    lastSimTimeSeconds = 0;
    // The simulator is 7200 seconds behind the present, which makes a shift of 120 minutes.
    simTimeSeconds = now - 7200;
    second(1); // the first second of a process sets it at once
    ASSERT_EQ(rec.timeShifts.size(), 1u);
    EXPECT_EQ(rec.timeShifts[0], std::make_pair(120, false));

    // An advance of 29 seconds is too small to count as a jump, so no second call may come.
    simTimeSeconds = now - 7200 + 29;
    second(2);
    EXPECT_EQ(rec.timeShifts.size(), 1u);

    // A simulator ahead of the present would need a shift below zero. There is no traffic from the
    // future, so the shift is set to 0.
    simTimeSeconds = now + 3600; // ahead of the present time
    second(3);
    ASSERT_EQ(rec.timeShifts.size(), 2u);
    EXPECT_EQ(rec.timeShifts[1], std::make_pair(0, false));

    // With the setting off even a jump of ten hours leaves the shift as it is.
    simTimePar.value = false;
    simTimeSeconds = now - 36000;
    second(4);
    EXPECT_EQ(rec.timeShifts.size(), 2u);
}

// An act already in the simulator. It has no object id set here; tests that need one assign it
// afterwards.
Act lf_act(std::uint32_t hexId, const std::string& callsign, const std::string& registration)
{
    Act act;
    act.hexId = hexId;
    act.callsign = callsign;
    act.registration = registration;
    act.simState = SimState::InSim;
    return act;
}

// A static already in the simulator. The object id is what ends up in objectIdsToRemove when the
// loop takes the static out.
AiAircraft lf_static(const std::string& callsign, const std::string& registration, std::uint32_t objectId)
{
    AiAircraft s;
    s.callsign = callsign;
    s.registration = registration;
    s.simState = SimState::InSim;
    s.objectId = objectId;
    return s;
}

// An entry whose act is gone must not hold up the ones behind it.
TEST_F(MainLoopTest, IdentityCheckDropsAnEntryWhoseActIsGone)
{
    acts.push_back(lf_act(20002, "KLM123", "PH-BXA"));
    statics.push_back(lf_static("RYR1*", "EI-EBA", 501));
    statics.push_back(lf_static("KLM9*", "PH-BXA", 502));
    // 20001 has no act and stands in front. One entry is handled per second: the first second
    // drops 20001 and touches no static, the second one reaches 20002.
    identityCheckQueue = {20001, 20002};

    second(1);
    EXPECT_EQ(identityCheckQueue, (std::list<std::uint32_t>{20002}));
    EXPECT_EQ(statics[1].simState, SimState::InSim);

    second(2);
    EXPECT_TRUE(identityCheckQueue.empty());
    EXPECT_TRUE(acts[0].coupledLookedUp);
    EXPECT_EQ(statics[0].simState, SimState::InSim);
    // Static 502 shares the registration PH-BXA with the act, so it is the same aircraft standing
    // there twice and has to go. The callsigns differ, which shows that the registration decides;
    // 501 has another one and stays.
    EXPECT_EQ(statics[1].simState, SimState::Removing);
    EXPECT_EQ(objectIdsToRemove, (std::deque<std::uint32_t>{502}));
}

TEST_F(MainLoopTest, BlockedCallsignRemovesTheFirstActInTheSimulator)
{
    // The first act with the callsign is still being created, so it is passed over although it
    // comes first in the list.
    Act creating = lf_act(20001, "DLH4", "");
    creating.simState = SimState::Creating;
    acts.push_back(creating);
    acts.push_back(lf_act(20002, "DLH4", ""));
    acts.push_back(lf_act(20003, "DLH4", ""));
    acts[1].objectId = 700;
    acts[2].objectId = 701;
    blockCallsignPar.assign("DLH4");
    blockListChanged = true;
    // They stand where the user aircraft is: only the blocked callsign may remove one.
    collisionUserAirPar.value = false;
    second(1);
    EXPECT_EQ(acts[0].simState, SimState::Creating);
    EXPECT_EQ(acts[1].simState, SimState::Removing);
    // One raised flag removes one act: the third has the blocked callsign too but stays, and the
    // flag is down again after the tick.
    EXPECT_EQ(acts[2].simState, SimState::InSim);
    EXPECT_FALSE(blockListChanged.load());
}

// A taxiing aircraft takes a static off the stand it rolls over; one in its
// landing or take-off roll is on the runway, where no static stands, and
// leaves the statics alone.
TEST_F(MainLoopTest, OnlyATaxiingAircraftRemovesTheStaticItMeets)
{
    struct Case {
        const char* name;
        bool landingRoll, takeOffRoll;
        bool removed;
    };
    // The user aircraft checks are off because the acts and statics could otherwise be removed for
    // meeting the user, and the result would not show what the taxiing rule did.
    collisionLiveParkedGndPar.value = true;
    collisionUserGndPar.value = false;
    collisionUserAirPar.value = false;
    const LatLon stand{50.0, 8.5};
    int n = 0;
    for (const Case& c : {Case{"taxiing", false, false, true}, Case{"landing roll", true, false, false},
                          Case{"take-off roll", false, true, false}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty lists, because the first one leaves a static that is already
        // being removed.
        acts.clear();
        statics.clear();
        objectIdsToRemove.clear();
        AiAircraft parked = lf_static("RYR1*", "EI-EBA", 501);
        // Both aircraft are put on exactly the same point, so even this tiny span overlaps and the
        // phase flags alone decide the result.
        parked.halfSpan = 0.01;
        parked.standPosition = stand;
        statics.push_back(parked);
        Act live = lf_act(20001, "DLH4", "D-AIBA");
        live.objectId = 700;
        live.onGround = true;
        live.phase = ActPhase::Taxi;
        live.halfSpan = 0.01;
        live.pose.latitude = stand.lat;
        live.pose.longitude = stand.lon;
        live.landingRoll = c.landingRoll;
        live.takeOffRollStarted = c.takeOffRoll;
        acts.push_back(live);
        // Uses seconds 1, 2 and 3, on which none of the periodic jobs of the schedule is due.
        second(++n);
        EXPECT_EQ(statics[0].simState == SimState::Removing, c.removed);
        EXPECT_EQ(acts[0].simState, SimState::InSim);
    }
    acts.clear();
    statics.clear();
    objectIdsToRemove.clear();
}

// Removing the statics also turns initial load only on, which keeps the twenty-minute job from
// asking for a recompute unless park traffic only is set. The request is cleared, so the next
// second does not remove them again.
TEST_F(MainLoopTest, FlushStaticSwitchesInitialLoadOnlyOnWithoutSaving)
{
    initialLoadOnlyPar.value = false;
    flushStaticRequested = true;
    second(1);
    EXPECT_EQ(rec.count("removeAllStatics"), 1);
    EXPECT_TRUE(initialLoadOnlyPar.value);
    EXPECT_FALSE(flushStaticRequested.load());
    second(2);
    EXPECT_EQ(rec.count("removeAllStatics"), 1);
}

// The exit ends a run whose simulator sends no more seconds: the loop stops
// at its next tick and runs no job of a second that never came.
TEST_F(MainLoopTest, TheExitEndsTheLoopWithoutASimulatorSecond)
{
    // Raised without a simulator second, this flag alone does not end a running flight's loop, as
    // the clock tests show. What stops it here is gf_endRunThread.
    exitRequested = true;
    simSecondTick = false;
    // Set on the loop's thread and read on this one, so it has to be atomic.
    std::atomic<bool> ticking{false};
    rec.onEngineTick = [&] { ticking = true; };
    std::thread run([] {
        StartUpThreadMark mark;
        mainLoop();
    });
    // Waits for a first tick, so that the request meets a loop that is really running and not a
    // thread still starting.
    while (!ticking)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(gf_endRunThread(10s));
    run.join();
    // The recorder has no lock; it may be read here because the thread has been joined.
    EXPECT_GT(rec.count("engineTick"), 0);
    EXPECT_EQ(rec.count("updateStatusCounts"), 0);
    EXPECT_FALSE(runEndRequested);
}

// A fake steady clock: a sleep jumps to its deadline (plus a late wake-up
// where asked); the simulator's seconds arrive during sleeps, as they do.
struct FakeClock {
    // Starts at the zero of the clock, so time points read directly as milliseconds since the loop
    // began.
    TimePoint now{};
    // The deadlines the loop asked for, not the times it woke up; a late wake-up does not show
    // here but in the deadlines after it.
    std::vector<TimePoint> sleeps;
    std::function<void(std::size_t)> onSleep; // with the sleep's number, from 1
};

class MainLoopClockTest : public MainLoopTest {
protected:
    void SetUp() override
    {
        // The base installs the hooks first; the clock is then saved before it is replaced.
        MainLoopTest::SetUp();
        saved = gf_mainLoopClock();
        gf_mainLoopClock() = MainLoopClock{[this] { return fake.now; },
                                           [this](TimePoint t) {
                                               fake.sleeps.push_back(t);
                                               // A deadline already past must not turn the clock
                                               // back, hence the maximum.
                                               fake.now = std::max(fake.now, t);
                                               if (fake.onSleep)
                                                   fake.onSleep(fake.sleeps.size());
                                               // A loop that would never end is ended.
                                               if (fake.sleeps.size() > 1000)
                                                   exitRequested = simSecondTick = true;
                                           }};
    }
    void TearDown() override
    {
        // Put back before the base cleans up, because the replaced clock refers to this fixture
        // and must not outlive it.
        gf_mainLoopClock() = saved;
        MainLoopTest::TearDown();
    }
    std::vector<std::chrono::milliseconds> sleepTimes() const
    {
        std::vector<std::chrono::milliseconds> at;
        for (const TimePoint t : fake.sleeps)
            at.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(t - TimePoint{}));
        return at;
    }
    MainLoopClock saved;
    FakeClock fake;
};

TEST_F(MainLoopClockTest, ExitFlagsAreSeenOnlyOnASimulatorSecond)
{
    int ticks = 0;
    rec.onEngineTick = [&] {
        ++ticks;
        fake.now += 2ms;
        exitRequested = true;
    };
    // The exit flag is up from the first tick, but the loop goes on until a second arrives during
    // the fifth sleep. It then stops before doing that second's work, so no status counts are
    // updated. Ticks of 2 ms do not shift the deadlines, which stay 10 ms apart.
    fake.onSleep = [](std::size_t n) {
        if (n == 5)
            simSecondTick = true;
    };
    mainLoop();

    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(sleepTimes(), (std::vector<std::chrono::milliseconds>{10ms, 20ms, 30ms, 40ms, 50ms}));
    EXPECT_EQ(rec.count("updateStatusCounts"), 0);
}

TEST_F(MainLoopClockTest, ASlowTickIsNotMadeUpAndTheGridMovesToTheSecond)
{
    int ticks = 0;
    rec.onEngineTick = [&] {
        ++ticks;
        // The second tick takes 25 ms, from 10 to 35, and so overruns two deadlines.
        fake.now += ticks == 2 ? 25ms : 2ms;
        if (ticks == 8)
            exitRequested = true;
    };
    fake.onSleep = [this](std::size_t n) {
        if (n == 3) {
            fake.now += 3ms; // woken late
            simSecondTick = true;
        }
        // The sleeps to 73 and 83 each bring a second. The first is worked off in tick 8, making
        // two status updates with the one seen at 53; the other meets the exit flag raised in tick
        // 8 and ends the loop without a third.
        if (n == 5 || n == 6)
            simSecondTick = true;
    };
    mainLoop();

    EXPECT_EQ(ticks, 8);
    EXPECT_EQ(rec.count("updateStatusCounts"), 2);
    // Tick 2 ends at 35 ms, past the deadlines of 20 and 30: ticks 2 and 3 do
    // not sleep, tick 4 sleeps to 40. The second seen at 53 ms (a late wake-up)
    // re-anchors the grid at 63.
    EXPECT_EQ(sleepTimes(), (std::vector<std::chrono::milliseconds>{10ms, 40ms, 50ms, 63ms, 73ms, 83ms}));
}

TEST_F(MainLoopClockTest, WhileIdleTheExitIsSeenOnAnyTickOnceASecondCame)
{
    flightRunning = false;
    // Set before the loop starts. The idle branch does not use it up, so the third tick's closing
    // is noticed without waiting for another second.
    simSecondTick = true;
    int ticks = 0;
    // The engine tick does not run while idle, so ticks are counted in the call that does.
    gf_mainLoopCalls().processSimResults = [&] {
        fake.now += 1ms;
        if (++ticks == 3)
            userClosed = true;
    };
    mainLoop();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(sleepTimes(), (std::vector<std::chrono::milliseconds>{10ms, 20ms, 30ms}));
}

TEST_F(MainLoopClockTest, AnExceptionEndsTheLoopThroughTheReporter)
{
    rec.onEngineTick = [] { throw UserErrorException(99, "engine trouble"); };
    // Must return normally: the exception thrown in the first tick is caught inside and turned
    // into the window's error text, and does not leave the loop.
    mainLoop();
    std::lock_guard lock(mainWindow.messageMutex);
    EXPECT_NE(mainWindow.errorText.find("engine trouble"), std::string::npos);
}

} // namespace
} // namespace apv::test
