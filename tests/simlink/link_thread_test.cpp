#include "link_fixture.h"

#include "shell/main_window.h"
#include "simlink/ai_objects.h"
#include "simlink/link_internal.h"

#include <gmock/gmock.h>

namespace apv::test {
namespace {

using ::testing::ElementsAreArray;

using LinkThread = LinkFixture;

// Written by the link thread, read by the test.
std::mutex retryMutex;
// Shared under retryMutex while the link runs. The loop at the end of the retry test reads it
// without the lock and so relies on the link having been stopped before.
std::vector<std::chrono::milliseconds> retryPauses;

// Takes the place of the real wait between two attempts: it notes the length asked for but sleeps
// only 2 ms, so five attempts take about 10 ms instead of five seconds.
void lf_recordPause(const std::stop_token&, std::chrono::milliseconds pause)
{
    {
        // The inner block frees the lock before the sleep, so the test's polling is not held up by
        // it.
        std::lock_guard lock(retryMutex);
        retryPauses.push_back(pause);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST_F(LinkThread, RetriesEverySecondUntilASimulatorListensAndShowsTheWaitOnce)
{
    msfs2020Par.value = false;
    // Has to be set before the link starts, since the link thread calls it from its first failed
    // attempt on.
    simLinkRetryWait = lf_recordPause;
    startLink();
    // No simulator is up yet. Waiting for five pauses gives the single log line checked below its
    // meaning: after one attempt a count of 1 would prove nothing.
    ASSERT_TRUE(waitFor([] {
        std::lock_guard lock(retryMutex);
        return retryPauses.size() >= 5;
    }));
    EXPECT_TRUE(waitingForSimulator);
    startSim();
    ASSERT_TRUE(linkReady());
    EXPECT_FALSE(waitingForSimulator);
    stopLink();
    for (auto pause : retryPauses)
        EXPECT_EQ(pause, std::chrono::milliseconds(1000));
    EXPECT_EQ(logCount("Waiting for MSFS 2024 ..."), 1u);
    EXPECT_EQ(sim->trace().front(), "Open \"APVA\" 0");
}

// The expected trace is built in call order and compared whole, so an added, missing or moved call
// fails. For data definitions the order is more than style: SimConnect delivers the values of a
// definition in the order in which they were added, and the receiving struct has to match it.
TEST_F(LinkThread, DefinesEverythingInOrderRightAfterTheOpen)
{
    ASSERT_TRUE(startSimAndLink());
    const std::string none = " 4294967295";
    // Builds one trace line. Empty units appear as a bare null without quotes: def(407, "TITLE",
    // "", 11) gives AddToDataDefinition 407 "TITLE" null 11 0 4294967295.
    auto def = [&](int id, std::string var, std::string units, int type) {
        return "AddToDataDefinition " + std::to_string(id) + " \"" + var + "\" " +
               (units.empty() ? "null" : "\"" + units + "\"") + " " + std::to_string(type) + " 0" + none;
    };
    std::vector<std::string> expected = {
        "Open \"APVA\" 0",
        "SubscribeToSystemEvent 201 \"Sim\"",
        "SubscribeToSystemEvent 202 \"ObjectAdded\"",
        "SubscribeToSystemEvent 203 \"ObjectRemoved\"",
        "SubscribeToSystemEvent 205 \"FlightLoaded\"",
        "SubscribeToSystemEvent 204 \"Frame\"",
        def(407, "TITLE", "", 11),
        def(408, "ATC MODEL", "", 6),
        def(409, "SIM ON GROUND", "Bool", 2),
    };
    // These six variables open both definition 402 and definition 403, in the same order.
    const std::vector<std::pair<std::string, std::string>> pose = {
        {"Plane Latitude", "degree"}, {"Plane Longitude", "degree"}, {"Plane Pitch degrees", "radians"},
        {"Plane Bank degrees", "radians"}, {"Plane Heading degrees true", "radians"}, {"Plane Altitude", "feet"}};
    for (const auto& [v, u] : pose)
        expected.push_back(def(402, v, u, 4));
    // Two speeds complete definition 402 at eight values, the 64 bytes that the queue tests see in
    // each position call.
    expected.push_back(def(402, "Vertical Speed", "feet per second", 4));
    expected.push_back(def(402, "Airspeed True", "knots", 4));
    for (const auto& [v, u] : pose)
        expected.push_back(def(403, v, u, 4));
    for (auto line : {def(403, "Plane Alt Above Ground", "feet", 4), def(403, "Ground Velocity", "knots", 4),
                      def(403, "ZULU TIME", "Seconds", 2), def(403, "ZULU DAY OF YEAR", "Number", 2),
                      def(403, "ZULU YEAR", "Number", 2), def(403, "LIGHT STATES", "Mask", 2),
                      def(405, "Static CG to Ground", "feet", 4), def(405, "Static Pitch", "radians", 4),
                      def(406, "Light On States", "Mask", 2), def(404, "Plane Alt Above Ground", "feet", 4),
                      def(404, "Ground Altitude", "feet", 4), def(404, "SIM ON GROUND", "Bool", 2),
                      def(404, "ATC ID", "", 6)})
        expected.push_back(line);
    // Listed in the order of the mapping calls, which is not the order of the ids.
    const std::vector<std::pair<int, std::string>> events = {
        {219, "GEAR_SET"}, {220, "ENGINE_AUTO_START"}, {221, "ENGINE_AUTO_SHUTDOWN"}, {222, "THROTTLE_SET"},
        {217, "FLAPS_SET"}, {218, "SPOILERS_SET"}, {207, "NAV_LIGHTS_SET"}, {206, "BEACON_LIGHTS_SET"},
        {210, "LANDING_LIGHTS_SET"}, {208, "TAXI_LIGHTS_SET"}, {209, "STROBES_SET"}, {212, "LOGO_LIGHTS_SET"},
        {211, "CABIN_LIGHTS_SET"}, {213, "ALL_LIGHTS_TOGGLE"}, {214, "FREEZE_LATITUDE_LONGITUDE_SET"},
        {215, "FREEZE_ALTITUDE_SET"}, {216, "FREEZE_ATTITUDE_SET"}};
    for (const auto& [id, name] : events)
        expected.push_back("MapClientEventToSimEvent " + std::to_string(id) + " \"" + name + "\"");
    expected.push_back(def(401, "SPOILERS HANDLE POSITION", "percent", 4));
    expected.push_back(def(401, "GENERAL ENG THROTTLE LEVER POSITION:1", "percent", 4));
    expected.push_back(def(401, "GENERAL ENG THROTTLE LEVER POSITION:2", "percent", 4));
    // Sixteen of the seventeen mapped events are expected in the group, 220 being the exception,
    // and in an order different from that of the mapping.
    for (int id : {207, 206, 210, 208, 209, 212, 211, 213, 217, 218, 219, 221, 222, 214, 215, 216})
        expected.push_back("AddClientEventToNotificationGroup 301 " + std::to_string(id) + " 1");
    expected.push_back("SetNotificationGroupPriority 301 1");
    EXPECT_THAT(sim->trace(), ElementsAreArray(expected));
}

// Undoes the nine definitions and the five event subscriptions made after the open. Close has to
// be last, because the other calls need the open connection.
const std::vector<std::string> closeSequence = {
    "ClearDataDefinition 407", "ClearDataDefinition 408", "ClearDataDefinition 409",
    "ClearDataDefinition 402", "ClearDataDefinition 403", "ClearDataDefinition 401",
    "ClearDataDefinition 404", "ClearDataDefinition 405", "ClearDataDefinition 406",
    "UnsubscribeFromSystemEvent 201", "UnsubscribeFromSystemEvent 202", "UnsubscribeFromSystemEvent 203",
    "UnsubscribeFromSystemEvent 204", "UnsubscribeFromSystemEvent 205", "Close"};

TEST_F(LinkThread, QuitClosesInOrderAndEndsTheProgram)
{
    ASSERT_TRUE(startSimAndLink());
    // Without this wait the later check that flightRunning is false could pass before the flag was
    // ever set.
    ASSERT_TRUE(waitFor([] { return flightRunning.load(); }));
    sim->sendQuit();
    ASSERT_TRUE(linkEnded());
    EXPECT_THAT(traceFrom("ClearDataDefinition"), ElementsAreArray(closeSequence));
    EXPECT_FALSE(flightRunning);
    EXPECT_FALSE(mainWindow.simConnected);
    EXPECT_EQ(exitReason, ExitReason::SIM_WAS_CLOSED);
    EXPECT_EQ(logCount("Flight Simulator no longer connected, APVA will stop ..."), 1u);
    EXPECT_TRUE(simConnectDisabled);
}

// The connection is still closed, but the exit already under way keeps its reason and no second
// message is logged.
TEST_F(LinkThread, QuitDuringAnExitKeepsThatExit)
{
    ASSERT_TRUE(startSimAndLink());
    exitRequested = true; // an exit already under way
    sim->sendQuit();
    ASSERT_TRUE(linkEnded());
    EXPECT_EQ(exitReason, ExitReason::NOT_YET_SET);
    EXPECT_EQ(logCount("no longer connected"), 0u);
    EXPECT_EQ(sim->trace().back(), "Close");
}

TEST_F(LinkThread, LostConnectionEndsTheProgramAndStopsTheQueues)
{
    ASSERT_TRUE(startSimAndLink());
    sim->dropConnection();
    ASSERT_TRUE(linkEnded());
    EXPECT_EQ(exitReason, ExitReason::SIM_WAS_CLOSED);
    EXPECT_EQ(simConnectHandle.load(), nullptr);
    EXPECT_TRUE(simConnectDisabled);
    // Once the link is off, requests are dropped on entry, so the queues cannot grow while nobody
    // drains them.
    gf_queueRemoveAircraft(500);
    gf_queueNavLights(500, 1);
    EXPECT_TRUE(removeQueue.empty());
    EXPECT_TRUE(clientEventQueue.empty());
}

// Unlike a quit from the simulator, a stop request leads straight to Close and leaves the exit
// reason alone.
TEST_F(LinkThread, StopRequestClosesWithoutClearingTheDefinitions)
{
    ASSERT_TRUE(startSimAndLink());
    stopLink();
    ASSERT_TRUE(sim->waitUntil([](const standin::Simulator& s) { return !s.clientConnected(); }));
    EXPECT_EQ(sim->trace().back(), "Close");
    EXPECT_EQ(sim->countCalls("ClearDataDefinition"), 0u);
    EXPECT_EQ(exitReason, ExitReason::NOT_YET_SET);
    EXPECT_EQ(runningThreads, 0);
    EXPECT_TRUE(simConnectDisabled);
}

TEST_F(LinkThread, TheRunAfterAUserErrorClosesTheConnectionItLeftOpen)
{
    msfs2020Par.value = false; // the stand-in is the 2020 edition: error 71
    ASSERT_TRUE(startSimAndLink());
    ASSERT_TRUE(linkEnded());
    EXPECT_TRUE(sim->clientConnected());
    EXPECT_EQ(sim->countCalls("Close"), 0u);
    // The restart's reset forgets the handle; the next run switches the link on again.
    simConnectHandle = nullptr;
    msfs2020Par.value = true;
    // Also clears simConnectDisabled, which the ended run left set; the second run needs the link
    // on.
    gf_reserveSimConnectQueues();
    // Makes index 0 below the first call of the second run.
    sim->clearTrace();
    startLink();
    ASSERT_TRUE(linkReady());
    const auto t = sim->trace();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0], "Close");
    EXPECT_EQ(t[1], "Open \"APVA\" 0");
    ASSERT_TRUE(waitFor([] { return mainWindow.simConnected.load(); }));
    EXPECT_NE(simConnectHandle.load(), nullptr);
}

TEST_F(LinkThread, FailedCloseIsLoggedAndTheExitStillRequested)
{
    ASSERT_TRUE(startSimAndLink());
    sim->failCalls("Close", 1);
    sim->sendQuit();
    ASSERT_TRUE(linkEnded());
    EXPECT_EQ(logCount("===> SimConnect close failed!"), 1u);
    EXPECT_EQ(exitReason, ExitReason::SIM_WAS_CLOSED);
}

TEST_F(LinkThread, SimEventSwitchesTheFlightAndFrameRateIsTakenOnEveryThirtiethFrame)
{
    auto c = config();
    c.flightRunning = false;
    ASSERT_TRUE(startSimAndLink(c));
    sim->setFlightRunning(true);
    ASSERT_TRUE(waitFor([] { return flightRunning && mainWindow.simReady; }));
    // Each of the 29 frames reports another rate, so a value taken too early would name the frame
    // it came from.
    for (int frame = 1; frame <= 29; ++frame) {
        sim->setReportedFrameRate(static_cast<float>(frame));
        sim->sendFrame();
    }
    // All 29 frames must have been handled before the rate is compared with zero; otherwise the
    // check could pass on unread frames.
    syncWithLink();
    EXPECT_EQ(simFrameRate, 0.0f);
    sim->setReportedFrameRate(30.0f);
    sim->sendFrame();
    ASSERT_TRUE(waitFor([] { return simFrameRate == 30.0f; }));
    sim->setFlightRunning(false);
    ASSERT_TRUE(waitFor([] { return !flightRunning && !mainWindow.simReady; }));
}

struct LoadCase {
    const char* name;
    bool fileEvent;
    const char* logLine;
};

class FlightOrFileLoaded : public LinkFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(FlightOrFileLoaded, RestartsAfterFortyFiveSeconds)
{
    ASSERT_TRUE(startSimAndLink());
    if (GetParam().fileEvent)
        sim->sendFileLoaded("flight.FLT", 4711); // any event id
    else
        sim->sendFlightLoaded();
    ASSERT_TRUE(waitFor([] { return exitReason == ExitReason::RESTART; }));
    EXPECT_EQ(logCount(GetParam().logLine), 1u);
}

// The lambda puts the case name into the test name, as in
// Events/FlightOrFileLoaded.RestartsAfterFortyFiveSeconds/flight.
INSTANTIATE_TEST_SUITE_P(Events, FlightOrFileLoaded,
                         ::testing::Values(LoadCase{"flight", false, "===> Flight loaded"},
                                           LoadCase{"file", true, "===> New file loaded"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkThread, UnknownMessageIdsAreLoggedExceptTheQuietOnes)
{
    ASSERT_TRUE(startSimAndLink());
    for (std::uint32_t id : {12u, 16u, 27u, 42u}) {
        SimConnectRecv m{sizeof(SimConnectRecv), 1, id};
        sim->sendRaw(std::string(reinterpret_cast<const char*>(&m), sizeof m));
    }
    syncWithLink();
    // The prefix matches any id, so one hit in total means that 12, 16 and 27 stayed quiet; the
    // next line pins the hit to 42.
    EXPECT_EQ(logCount("! Unknown Dispatch dwID"), 1u);
    EXPECT_EQ(logCount("! Unknown Dispatch dwID 42"), 1u);
}

TEST_F(LinkThread, ObjectEventsOnlyForAircraftAboveTheUser)
{
    ASSERT_TRUE(startSimAndLink());
    auto send = [&](std::uint32_t event, std::uint32_t object, std::uint32_t type) {
        SimConnectRecvEventObjectAddRemoveMsg m{};
        m.size = sizeof m;
        m.id = simConnectRecvEventObjectAddRemove;
        m.eventId = event;
        m.data = object;
        m.objectType = type;
        sim->sendRaw(std::string(reinterpret_cast<const char*>(&m), sizeof m));
    };
    send(202, 2, simConnectObjectAircraft);  // the user's id: nothing
    send(202, 300, 1);                        // not an aircraft: nothing
    send(202, 301, simConnectObjectAircraft); // taken
    send(203, 302, simConnectObjectAircraft);
    syncWithLink();
    // The link is stopped before the vectors it fills are read.
    stopLink();
    // The two events take different paths: an added aircraft goes into the id list, a removed one
    // becomes a Removed result.
    EXPECT_EQ(addedObjectIds, std::vector<std::uint32_t>{301});
    ASSERT_EQ(simResults.size(), 1u);
    EXPECT_EQ(simResults[0].objectId, 302u);
    EXPECT_EQ(simResults[0].kind, SimResultKind::Removed);
}

} // namespace
} // namespace apv::test
