// The frame-side drain runs on the test thread against a connection of its own,
// so the busy mutex and the order of the calls are seen exactly.
#include "link_fixture.h"

#include "records/light_state.h"
#include "simlink/ai_objects.h"
#include "simlink/ids.h"
#include "simlink/link_internal.h"
#include "simlink/user_position.h"

#include <gmock/gmock.h>

namespace apv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Opens a connection itself instead of starting the link thread, so queued commands go out only
// when a test calls lf_sendQueuedCommands.
class Drain : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        startSim();
        // SimConnect_Open writes through a plain pointer, while simConnectHandle is atomic; hence
        // the local handle that is published afterwards.
        SimConnectHandle h = nullptr;
        ASSERT_EQ(SimConnect_Open(&h, "APVA", nullptr, 0, nullptr, 0), simConnectOk);
        simConnectHandle = h;
        lf_defineSimConnectData();
        // Drops the open and the definition calls, so the traces below hold only what the drain
        // sent.
        sim->clearTrace();
    }
    void TearDown() override
    {
        // The exchange empties the global handle in the same step that passes it to Close, so the
        // base teardown no longer finds a closed handle.
        SimConnect_Close(simConnectHandle.exchange(nullptr));
        LinkFixture::TearDown();
    }
    static PositionUpdate position(std::uint32_t id, double lat)
    {
        PositionUpdate u;
        u.objectId = id;
        u.pose.latitude = lat;
        return u;
    }
    static CreationRequest creation(const char* callsign, std::int32_t hexId)
    {
        CreationRequest c;
        c.title = "Airbus A320 Lufthansa";
        c.callsign = callsign;
        c.hexId = hexId;
        return c;
    }
};

// The seven calls are two positions, two events, two creations and one removal. The position for
// the user's id and the removal of object 1 are left out, the latter leaving a log line instead.
TEST_F(Drain, SendsPositionsEventsCreationsAndRemovalsInOrder)
{
    positionBufferToFill->push_back(position(2, 1.0)); // the user's id (initial value): never sent
    positionBufferToFill->push_back(position(150, 50.1));
    positionBufferToFill->push_back(position(151, 50.2));
    // Positions reach the drain only through this swap of buffers; events, creations and removals
    // are taken straight from their queues.
    gf_swapPositionBuffers();
    gf_queueNavLights(150, 1);
    gf_queueClientEvent({151, gf_id(EventId::GearSet), 0});
    gf_queueCreateAircraft(creation("DLH1", 20001));
    gf_queueCreateAircraft(creation("KLM2*", 5));
    gf_queueRemoveAircraft(150);
    gf_queueRemoveAircraft(1); // at or below the user: only logged
    lf_sendQueuedCommands();
    const auto t = sim->trace();
    ASSERT_EQ(t.size(), 7u);
    // The final 64 is the size of the data: eight values of 8 bytes, the pose and two speeds of
    // definition 402.
    EXPECT_EQ(t[0], "SetDataOnSimObject 402 150 0 0 64");
    EXPECT_EQ(t[1], "SetDataOnSimObject 402 151 0 0 64");
    // Reads as object, event id, event data, notification group and flags.
    EXPECT_EQ(t[2], "TransmitClientEvent 150 207 1 301 0");
    EXPECT_EQ(t[3], "TransmitClientEvent 151 219 0 301 0");
    // Searching from position 0 for a match at 0 is a starts-with test; the arguments after the
    // callsign are not compared.
    EXPECT_EQ(t[4].rfind("AICreateNonATCAircraft \"Airbus A320 Lufthansa\" \"DLH1\"", 0), 0u);
    EXPECT_EQ(t[5].rfind("AICreateNonATCAircraft \"Airbus A320 Lufthansa\" \"KLM2*\"", 0), 0u);
    EXPECT_EQ(t[6], "AIRemoveObject 150 105");
    EXPECT_EQ(logCount("!Simconnect call to remove AI ac with objectId 1\r\n"), 1u);
    EXPECT_THAT(*positionBufferToSend, IsEmpty());
    EXPECT_THAT(clientEventQueue, IsEmpty());
    EXPECT_THAT(createQueue, IsEmpty());
    EXPECT_THAT(removeQueue, IsEmpty());
    // Each creation that was sent leaves an entry here, in sending order, so the second entry is
    // KLM2* with hexId 5.
    ASSERT_EQ(pendingCreations.size(), 2u);
    EXPECT_EQ(pendingCreations[1].hexId, 5);
}

TEST_F(Drain, ABusyMutexSkipsTheFrameAndTheNextFrameSendsEverythingInOrder)
{
    gf_queueCabinLights(160, 1);
    gf_queueRemoveAircraft(161);
    {
        std::lock_guard engineHoldsIt(simConnectMutex);
        // The drain needs another thread, because this one already owns the mutex. The join also
        // proves that the drain does not wait for the lock: it is released only after the join, so
        // a blocking drain would hang here.
        std::thread([] { lf_sendQueuedCommands(); }).join();
    }
    EXPECT_THAT(sim->trace(), IsEmpty());
    // The skipped drain must leave the event in its queue; the next call then sends it ahead of
    // the removal.
    EXPECT_EQ(clientEventQueue.size(), 1u);
    lf_sendQueuedCommands();
    EXPECT_THAT(sim->trace(), ElementsAre("TransmitClientEvent 160 211 1 301 0", "AIRemoveObject 161 105"));
}

TEST_F(Drain, LightsGoOutAsSevenEventsInTheirOrder)
{
    // Seven different values, so two lights exchanged by mistake would show up in the trace.
    gf_queueLights(170, LightState{.nav = 1, .beacon = 2, .landing = 3, .taxi = 4, .strobe = 5, .logo = 6, .cabin = 7});
    lf_sendQueuedCommands();
    EXPECT_THAT(sim->trace(), ElementsAre("TransmitClientEvent 170 207 1 301 0", "TransmitClientEvent 170 206 2 301 0",
                                          "TransmitClientEvent 170 210 3 301 0", "TransmitClientEvent 170 208 4 301 0",
                                          "TransmitClientEvent 170 209 5 301 0", "TransmitClientEvent 170 212 6 301 0",
                                          "TransmitClientEvent 170 211 7 301 0"));
}

struct FlapsCase {
    const char* label;
    bool transmitFails; // the simulator has gone: no call reaches it
    // The complete expected trace; empty where the transmit fails, which means that no release is
    // recorded either.
    std::vector<std::string> trace;
};

class Flaps : public Drain, public ::testing::WithParamInterface<FlapsCase> {};

// A flaps event is framed by two AIReleaseControl calls for the same object, unlike the light
// events above, which go out alone.
TEST_P(Flaps, SitBetweenTwoReleasesUnlessTheyFail)
{
    if (GetParam().transmitFails)
        loseSimulator();
    gf_queueClientEvent({180, gf_id(EventId::FlapsSet), 8192});
    lf_sendQueuedCommands();
    EXPECT_THAT(sim->trace(), ElementsAreArray(GetParam().trace));
    EXPECT_EQ(logCount("SimConnect TransmitClientEvent: 217 fails\r\n"), GetParam().transmitFails ? 1u : 0u);
    EXPECT_EQ(simRequestErrors, 0); // a failed event is not a request error
}

INSTANTIATE_TEST_SUITE_P(
    Transmit, Flaps,
    ::testing::Values(FlapsCase{"Sent", false,
                                {"AIReleaseControl 180 103", "TransmitClientEvent 180 217 8192 301 0",
                                 "AIReleaseControl 180 103"}},
                      FlapsCase{"Failed", true, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Covers both sides of the switch: what was queued before is discarded by the drain, and what is
// queued afterwards is not accepted.
TEST_F(Drain, WhileDisabledNothingQueuedReachesTheSimulator)
{
    positionBufferToFill->push_back(position(150, 50.1));
    gf_swapPositionBuffers();
    gf_queueCreateAircraft(creation("DLH1", 20001));
    simConnectDisabled = true;
    lf_sendQueuedCommands();
    gf_queueCreateAircraft(creation("DLH2", 20002));
    gf_queueNavLights(150, 1);
    EXPECT_THAT(createQueue, IsEmpty());
    EXPECT_THAT(clientEventQueue, IsEmpty());
    lf_sendQueuedCommands();
    EXPECT_THAT(sim->trace(), IsEmpty());
    EXPECT_THAT(*positionBufferToSend, IsEmpty());
    // Reserving the queues is also what switches the link on again.
    gf_reserveSimConnectQueues();
    EXPECT_FALSE(simConnectDisabled);
}

// Two creations and one removal make three failures, which is the limit: the link goes off and a
// restart is requested.
TEST_F(Drain, FailedCreationsAndRemovalsAreCountedAndTheThirdSwitchesTheLinkOff)
{
    loseSimulator();
    gf_queueCreateAircraft(creation("DLH1", 20001));
    gf_queueCreateAircraft(creation("DLH2", 20002));
    gf_queueRemoveAircraft(190);
    lf_sendQueuedCommands();
    EXPECT_EQ(logCount("! Simcon call to create ac in sim failed, hexid:20001, liv: \"Airbus A320 Lufthansa\", callsign: DLH1"), 1u);
    EXPECT_EQ(logCount("!Simconnect call to remove AI ac from sim failed, id 190?"), 1u);
    // A creation that could not be sent must not wait for an answer that will never come.
    EXPECT_THAT(pendingCreations, IsEmpty());
    EXPECT_EQ(simRequestErrors, 3);
    EXPECT_TRUE(simConnectDisabled);
    EXPECT_EQ(logCount("SimConnect request error 3, see Log.txt"), 1u);
    EXPECT_EQ(exitReason, ExitReason::RESTART);
}

using RequestErrors = LinkFixture;

// Failures one and two are silent. From the third on each one is logged with its number, while an
// exit reason already set stays as it was.
TEST_F(RequestErrors, EveryFailureFromTheThirdOnRepeatsTheMessageAndKeepsTheFirstExit)
{
    gf_simConnectRequestError();
    gf_simConnectRequestError();
    EXPECT_FALSE(simConnectDisabled);
    EXPECT_EQ(logCount("SimConnect request error"), 0u);
    exitRequested = true; // an exit already under way
    exitReason = ExitReason::USER_CLOSED_SIM;
    gf_simConnectRequestError();
    gf_simConnectRequestError();
    EXPECT_TRUE(simConnectDisabled);
    EXPECT_EQ(logCount("SimConnect request error 3, see Log.txt"), 1u);
    EXPECT_EQ(logCount("SimConnect request error 4, see Log.txt"), 1u);
    EXPECT_EQ(exitReason, ExitReason::USER_CLOSED_SIM);
}

struct SwapCase {
    const char* label;
    float frameRate;
    bool busy;
    bool handedOver; // else this tick's positions are dropped
};

class PositionSwap : public LinkFixture, public ::testing::WithParamInterface<SwapCase> {};

// With the lock free the positions are handed over. With it busy, a rate of 50 drops them and a
// rate of 60 waits for the lock. The fill buffer ends up empty in all three cases, so old
// positions never mix with those of the next tick.
TEST_P(PositionSwap, HandsOverOrDropsByTheLockAndTheFrameRate)
{
    const SwapCase& c = GetParam();
    simFrameRate = c.frameRate;
    positionBufferToSend->push_back({{}, 99}); // not sent since the last swap: replaced either way when handed over
    positionBufferToFill->push_back({{}, 150});
    std::thread holder;
    // Tells the test that the holder really owns the mutex; without it the swap could run first
    // and find the lock free.
    std::atomic<bool> held{false};
    if (c.busy) {
        holder = std::thread([&] {
            std::lock_guard lock(simConnectMutex);
            held = true;
            // Keeps the lock long enough for the swap to meet it busy, and bounds how long the
            // waiting case takes.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
        ASSERT_TRUE(waitFor([&] { return held.load(); }));
    }
    gf_swapPositionBuffers();
    if (holder.joinable())
        holder.join();
    EXPECT_TRUE(positionBufferToFill->empty());
    ASSERT_EQ(positionBufferToSend->size(), 1u);
    // 150 is the new position; 99 shows that the send buffer was left untouched.
    EXPECT_EQ(positionBufferToSend->front().objectId, c.handedOver ? 150u : 99u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionSwap,
                         ::testing::Values(SwapCase{"Free", 30, false, true}, SwapCase{"BusyAt50", 50, true, false},
                                           SwapCase{"BusyAbove50Waits", 60, true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace apv::test
