// The engine tick: paced removals and creations, the creation requests of
// placed acts, the per-tick update of the acts, two records a tick; the
// engine's start and reset.
#include "engine/creation_drops.h"
#include "engine/engine_tick.h"
#include "engine/removals.h"
#include "engine/traffic_apply.h"
#include "engine_records.h"
#include "foundation/paths.h"
#include "livetraffic/qnh.h"
#include "livetraffic/traffic_client.h"
#include "parking/park_airports.h"
#include "parking/stand_updates.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "records/stands.h"
#include "records/traffic_handover.h"
#include "simlink/queues.h"
#include "support/kept_engine.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

using namespace apv;
using namespace apv::test;

namespace {

// Drives the engine through gf_engineTick and lf_updateActs and watches what moves between its
// global queues: object ids and creation requests leaving at their pace, placed acts turned into
// requests, received records applied, positions queued for the link. Further tests fill the
// engine's state to see that a reset empties it, and drop creations that are still queued. The
// tick count is set first in most tests because the pacing depends on it. The traffic batch, the
// link's queues and the simulator's results have a mutex each, taken briefly around the test's own
// access.
constexpr double t0 = 1700000000.0;

CreationRequest lf_request(std::int32_t hexId)
{
    CreationRequest r;
    r.hexId = hexId;
    return r;
}

class EngineTick : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
protected:
    // No SimConnect in these tests: the requests are not sent, the queues drop what they get.
    void SetUp() override { simConnectDisabled = true; }
};

// Each tick's effect is read from the change in queue length. One object id goes at every tenth
// tick and one creation at every fiftieth, and a static request gets its turn once the live queue
// is empty.
TEST_F(EngineTick, RemovalsEveryTenTicksCreationsEveryFiftyLiveFirst)
{
    engineTicks = 0;
    objectIdsToRemove = {501, 502, 503, 504};
    liveCreationRequests = {lf_request(20001), lf_request(20002)};
    staticCreationRequests = {lf_request(7)};
    std::vector<int> removalTicks;
    std::vector<std::pair<int, std::int32_t>> creations;
    for (int t = 0; t <= 150; ++t) {
        const std::size_t removals = objectIdsToRemove.size();
        // The front requests are copied before the tick, since the tick takes them off the queue
        // and their hex ids would be gone afterwards. An empty queue gives a default request that
        // is never recorded.
        const CreationRequest nextLive = liveCreationRequests.empty() ? CreationRequest{} : liveCreationRequests.front();
        const CreationRequest nextStatic =
            staticCreationRequests.empty() ? CreationRequest{} : staticCreationRequests.front();
        const std::size_t live = liveCreationRequests.size();
        const std::size_t stat = staticCreationRequests.size();
        gf_engineTick();
        if (objectIdsToRemove.size() != removals)
            removalTicks.push_back(t);
        if (liveCreationRequests.size() != live)
            creations.emplace_back(t, nextLive.hexId);
        if (staticCreationRequests.size() != stat)
            creations.emplace_back(t, nextStatic.hexId);
    }
    // Four ids leave at ticks 0, 10, 20 and 30. The two live requests take ticks 0 and 50, so the
    // static one waits until 100, and tick 150 finds nothing left.
    EXPECT_EQ(removalTicks, (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(creations, (std::vector<std::pair<int, std::int32_t>>{{0, 20001}, {50, 20002}, {100, 7}}));
    // The loop runs from 0 to 150 inclusive, which is 151 calls, each adding one tick.
    EXPECT_EQ(engineTicks, 151);
}

TEST_F(EngineTick, PlacedActsGetTheirCreationRequestLastFirst)
{
    // Ticks 1 and 2 are not multiples of 50, so the new request stays in the queue for the test to
    // look at instead of being taken out for sending.
    engineTicks = 1;
    acts.push_back(lf_act(20001, t0, lf_point(0), SimState::Creating));
    Act& act = acts.back();
    act.callsign = "DLH4AB";
    act.liveryTitle = "Airbus A320 Lufthansa";
    act.pose.latitude = 50.05;
    act.pose.longitude = 8.57;
    act.pose.altitude = 364;
    // The pose is in radians: this is 0.6 degrees. The request carries degrees, so heading pi / 2
    // has to come out as 90.
    act.pose.pitch = 0.010471975511965976;
    act.pose.heading = pi / 2;
    // 20002 was erased before its turn: its id is dropped, nothing is sent.
    actsAwaitingCreation = {20001, 20002};
    // One id is taken per tick, from the back. The first tick uses up 20002, which has no act, and
    // the second reaches 20001.
    gf_engineTick();
    EXPECT_TRUE(liveCreationRequests.empty());
    gf_engineTick();
    ASSERT_EQ(liveCreationRequests.size(), 1U);
    const CreationRequest& r = liveCreationRequests.front();
    EXPECT_EQ(r.hexId, 20001);
    EXPECT_EQ(r.callsign, "DLH4AB");
    EXPECT_EQ(r.title, "Airbus A320 Lufthansa");
    EXPECT_DOUBLE_EQ(r.initPosition.latitude, 50.05);
    EXPECT_DOUBLE_EQ(r.initPosition.altitude, 364);
    EXPECT_NEAR(r.initPosition.pitch, 0.6, 1e-12);
    EXPECT_NEAR(r.initPosition.heading, 90, 1e-12);
    // Sent as not on the ground although the act's track point is not airborne.
    EXPECT_EQ(r.initPosition.onGround, 0U);
    EXPECT_EQ(r.initPosition.airspeed, 0U);
    EXPECT_TRUE(actsAwaitingCreation.empty());
}

TEST_F(EngineTick, TwoRecordsATickFromTheBackWithTheSlotReleased)
{
    std::vector<std::uint32_t> applied;
    bool slotFree = true;
    // The sink stands in for the code that applies records. It notes the order of hex ids and
    // whether the batch mutex was free; slotFree stays false once a single record has found it
    // taken.
    gf_trafficRecordSink() = [&](LiveRecord& r) {
        std::unique_lock lock(trafficBatchMutex, std::try_to_lock);
        slotFree = slotFree && lock.owns_lock();
        applied.push_back(r.hexId);
    };
    {
        // The block lets go of the mutex before the tick, which needs it to take records out.
        std::lock_guard lock(trafficBatchMutex);
        for (std::uint32_t h : {20001U, 20002U, 20003U})
            trafficBatch.push_back(lf_liveRecord(h, t0, lf_point(0)));
    }
    gf_engineTick();
    // Three records at two a tick: the last two go first, in reverse order, and 20001 is left for
    // the next tick.
    EXPECT_EQ(applied, (std::vector<std::uint32_t>{20003, 20002}));
    gf_engineTick();
    EXPECT_EQ(applied, (std::vector<std::uint32_t>{20003, 20002, 20001}));
    EXPECT_TRUE(slotFree) << "a record was applied while the tick held trafficBatchMutex";
}

// Calls lf_updateActs directly, without the rest of the tick. The link counts as enabled so that
// positions are kept in the buffer, and the tick count of 100 is the due tick the first test gives
// its point.
class UpdateActs : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
protected:
    void SetUp() override
    {
        simConnectDisabled = false;
        engineTicks = 100;
    }

    // What the tick handed to the link.
    std::vector<PositionUpdate> sent()
    {
        // The buffer is shared with the link, so a copy is made under the mutex and the tests look
        // at that without holding it.
        std::lock_guard lock(simConnectMutex);
        return *positionBufferToSend;
    }
};

TEST_F(UpdateActs, AnActInTheSimulatorReachesItsDuePointAndIsQueued)
{
    // 200 ticks apart at 140 kt: the segment is timed as reported.
    TrackPoint due = lf_point(140, 250, true, 3000);
    due.dueTick = 100;
    // 360000 ticks make an hour, so 140 kt covers about 0.078 nm in 200 ticks. Divided by 60 that
    // is about 0.0013 degrees of latitude, which puts the first point as far from the second as
    // the reported speed requires.
    due.lat = 50.0 + 140.0 * 200 / 360000 / 60;
    TrackPoint next = lf_point(140, 250, true, 2800);
    next.dueTick = 300;
    next.airspeed = 140;
    // Feet per minute in the report, per second in the pose: -600 becomes the -10 checked below.
    next.verticalRate = -600;
    acts.push_back(lf_act(20001, t0, due, SimState::InSim));
    Act& act = acts.back();
    act.track.push_back(next);
    act.objectId = 41;
    lf_updateActs();
    // The point due now has been used up and the next one is at the front, the target of the
    // segment that starts here.
    ASSERT_EQ(act.track.size(), 1U);
    EXPECT_EQ(act.track.front().dueTick, 300);
    EXPECT_DOUBLE_EQ(act.pose.airspeed, 140);
    EXPECT_DOUBLE_EQ(act.pose.verticalSpeed, -10);
    const std::vector<PositionUpdate> positions = sent();
    ASSERT_EQ(positions.size(), 1U);
    EXPECT_EQ(positions[0].objectId, 41U);
    EXPECT_DOUBLE_EQ(positions[0].pose.latitude, act.pose.latitude);
}

TEST_F(UpdateActs, ErasedActsLeaveWithTheOrderKept)
{
    // Erasing from the middle must not reorder the rest: 20001 and 20004 stay in that order.
    // gf_dropQueuedLiveCreation, tested at the end, moves the last act into the gap instead.
    for (std::uint32_t h : {20001U, 20002U, 20003U, 20004U})
        acts.push_back(lf_act(h, t0, lf_point(0), SimState::InSim));
    acts[1].erase = true;
    // A waiting act without a track goes through the gate's first rule.
    acts[2].simState = SimState::NotCreated;
    acts[2].track.clear();
    lf_updateActs();
    ASSERT_EQ(acts.size(), 2U);
    EXPECT_EQ(acts[0].hexId, 20001U);
    EXPECT_EQ(acts[1].hexId, 20004U);
    EXPECT_TRUE(sent().empty()) << "no object ids yet, no positions";
}

TEST(EngineRun, StartAndResetOfARun)
{
    // There is no fixture here, so the object that keeps the engine's state lives in the test body
    // and has to come first, before anything is changed.
    KeptEngine keptEngine; // the engine's collections and queues as the test found them
    TempDir dir;
    std::ofstream(callsign2ObjectIdFile) << "old\r\n";
    engineTicks = 777;
    gf_startEngine();
    EXPECT_FALSE(std::filesystem::exists(callsign2ObjectIdFile));
    EXPECT_EQ(engineTicks, 777) << "the engine's clock only grows";
    // Room is reserved up front, so adding up to 512 entries does not move those already there.
    EXPECT_GE(acts.capacity(), 512U);
    EXPECT_GE(stands.capacity(), 512U);

    // Each collection and flag gets a value other than its starting one; otherwise the checks
    // after gf_clearEngine would pass without it doing anything.
    acts.push_back(lf_act(20001, t0, lf_point(0)));
    statics.emplace_back();
    stands.emplace_back("A1", StandOptions{}, LatLon{50.03, 8.57}, 0.0, 20.0, false, false, false);
    parkApfInfo.airportName = "Frankfurt";
    actsAwaitingCreation = {20001};
    liveCreationRequests = {lf_request(20001)};
    staticCreationRequests = {lf_request(3)};
    objectIdsToRemove = {9};
    identityCheckQueue = {20001};
    removedGhostCallsigns = {"X_"};
    hexIdLiveries[20001] = "title";
    unmatchedTypes["DLH A320 "] = 1;
    parkAirport.code = "EDDF";
    parkAirports.push_back({"EDDF", "V155", 50.03, 8.57, 0});
    currentQnh = 1020;
    parkAirportLoadPending = true;
    softLearningAllowed = true;
    standUpdates = 4;
    {
        // This lock and the next are held in blocks of their own, so both are free again before
        // gf_clearEngine has to empty the same collections.
        std::lock_guard lock(trafficBatchMutex);
        trafficBatch.push_back(lf_liveRecord(20001, t0, lf_point(0)));
    }
    {
        std::lock_guard lock(simResultsMutex);
        simResults.emplace_back();
        newObjectQueue.emplace_back();
    }
    // Written again because gf_startEngine has already removed the first one; the reset must
    // remove it as well.
    std::ofstream(callsign2ObjectIdFile) << "old\r\n";

    gf_clearEngine();
    EXPECT_TRUE(acts.empty());
    EXPECT_TRUE(statics.empty());
    EXPECT_TRUE(stands.empty());
    EXPECT_TRUE(actsAwaitingCreation.empty());
    EXPECT_TRUE(liveCreationRequests.empty());
    EXPECT_TRUE(staticCreationRequests.empty());
    EXPECT_TRUE(objectIdsToRemove.empty());
    EXPECT_TRUE(identityCheckQueue.empty());
    EXPECT_TRUE(removedGhostCallsigns.empty());
    EXPECT_TRUE(hexIdLiveries.empty());
    EXPECT_TRUE(unmatchedTypes.empty());
    EXPECT_TRUE(parkAirport.code.empty());
    EXPECT_TRUE(parkAirports.empty());
    EXPECT_TRUE(parkApfInfo.airportName.empty());
    // Not everything goes back to zero or empty: the altitude returns to -1 and the QNH to 1013,
    // the standard pressure in hPa.
    EXPECT_EQ(parkApfInfo.altitude, -1);
    EXPECT_EQ(currentQnh, 1013);
    EXPECT_FALSE(parkAirportLoadPending);
    EXPECT_FALSE(softLearningAllowed);
    EXPECT_EQ(standUpdates, 0);
    EXPECT_FALSE(std::filesystem::exists(callsign2ObjectIdFile));
    EXPECT_FALSE(trafficClient.airportElevationCopy().has_value());
    // Both locks are declared after keptEngine and so are released before its destructor runs.
    std::lock_guard lock(trafficBatchMutex);
    EXPECT_TRUE(trafficBatch.empty());
    std::lock_guard results(simResultsMutex);
    EXPECT_TRUE(simResults.empty());
    EXPECT_TRUE(newObjectQueue.empty());
}

} // namespace

namespace {

TEST_F(EngineTick, AQueuedCreationIsDroppedWithItsAct)
{
    // SetUp switched the link off. It is on here because the test is also about requests already
    // handed to the link.
    simConnectDisabled = false;
    for (std::uint32_t h : {20001U, 20002U, 20003U}) {
        acts.push_back(lf_act(h, t0, lf_point(0), SimState::Creating));
        CreationRequest r = lf_request(static_cast<std::int32_t>(h));
        // Request and act get the same callsign, since the callsign is what the drop is given to
        // find them by.
        r.callsign = h == 20002 ? "BAW2" : "DLH" + std::to_string(h);
        acts.back().callsign = r.callsign;
        liveCreationRequests.push_back(r);
    }
    {
        std::lock_guard lock(simConnectMutex);
        // The request for 20003 is copied into the link's queue and stays in the live queue too.
        // The lock ends with the block, before the drop has to work on that queue.
        createQueue.push_back(liveCreationRequests.back());
    }
    // The callsign handed over is the act's own, which the drop overwrites.
    EXPECT_TRUE(gf_dropQueuedLiveCreation(acts[1].callsign));
    ASSERT_EQ(liveCreationRequests.size(), 2U);
    EXPECT_EQ(liveCreationRequests[0].hexId, 20001);
    EXPECT_EQ(liveCreationRequests[1].hexId, 20003);
    // The act leaves at once, the last one taking its place.
    ASSERT_EQ(acts.size(), 2U);
    EXPECT_EQ(acts[0].hexId, 20001U);
    // acts[1] is now 20003, so the next drop, which again names acts[1], removes a different
    // aircraft.
    EXPECT_EQ(acts[1].hexId, 20003U);
    // Handed to the link but not sent yet: dropped there too.
    EXPECT_TRUE(gf_dropQueuedLiveCreation(acts[1].callsign));
    ASSERT_EQ(acts.size(), 1U);
    EXPECT_EQ(acts[0].hexId, 20001U);
    // A callsign that matches no queued creation is reported with false.
    EXPECT_FALSE(gf_dropQueuedLiveCreation("NONE"));
    std::lock_guard lock(simConnectMutex);
    EXPECT_TRUE(createQueue.empty());
}

} // namespace
