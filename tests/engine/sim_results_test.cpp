// The simulator's results in the engine: which record an object is bound to,
// objects nobody claims, failed creations, removals and re-creations,
// blocked callsigns. Without a simulator: the results are pushed here.
#include "engine/object_binding.h"
#include "engine/removals.h"
#include "engine/sim_results_process.h"
#include "engine_records.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "parking/parking_plan.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "records/sim_results_push.h"
#include "records/stands.h"
#include "simlink/livery_reports.h"
#include "simlink/queues.h"
#include "support/kept_engine.h"
#include "support/read_file.h"
#include "support/stand_at.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace apv::test {
namespace {

// Shared by the acts of lf_creating and the static in CreateFailed. It sits at namespace scope so
// that the text outlives every record made from it.
const std::string title = "AIG Airbus A320 Lufthansa";

class SimResults : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
protected:
    void SetUp() override
    {
        gf_openLog();
        simConnectDisabled = true;
        // lf_creating hands out references into acts. With room for eight, a second push_back does
        // not reallocate under a reference the test still holds.
        acts.reserve(8);
    }
    void TearDown() override { gf_closeLog(); }

    // An objectId of 0 stands for an act not bound yet. Tests that need one already in the
    // simulator pass an id and then overwrite simState.
    static Act& lf_creating(std::uint32_t hexId, std::uint32_t objectId = 0)
    {
        acts.push_back(lf_act(hexId, 1700000000.0, lf_point(0), SimState::Creating));
        acts.back().objectId = objectId;
        acts.back().liveryTitle = title;
        return acts.back();
    }
    // Pushes one result and runs one processing pass, so each call also counts as a tick for
    // objects already waiting. The creation kinds and CallsignBlocked carry the hex id in value;
    // Removed is matched by objectId.
    static void lf_result(SimResultKind kind, std::uint32_t objectId, std::uint32_t value)
    {
        gf_pushSimResult({objectId, value, 0, kind, 0, 0});
        gf_processSimResults();
    }
    // Counts objects that are bound but not yet activated. The lock is released on return, so no
    // caller holds it while results are processed.
    static std::size_t lf_waiting()
    {
        std::lock_guard lock(simResultsMutex);
        return newObjectQueue.size();
    }
    std::string log() const { return readFile(dir / "Log.txt"); }

    TempDir dir;
};

TEST_F(SimResults, ACreatedObjectIsBoundToTheActBeingCreated)
{
    Act& act = lf_creating(20001);
    lf_result(SimResultKind::LiveCreated, 500, 20001);
    EXPECT_EQ(act.objectId, 500U);
    EXPECT_TRUE(act.onGround);
    EXPECT_EQ(lf_waiting(), 1U);
    EXPECT_TRUE(objectIdsToRemove.empty());
}

// Three ways to be unclaimed: no act has hex id 20001, act 20002 is already in the simulator with
// object 600, and no static has hex id 33. The act in the simulator must keep its 600.
TEST_F(SimResults, AnObjectNoActClaimsIsRemoved)
{
    lf_result(SimResultKind::LiveCreated, 500, 20001);
    Act& inSim = lf_creating(20002, 600);
    inSim.simState = SimState::InSim;
    lf_result(SimResultKind::LiveCreated, 501, 20002);
    lf_result(SimResultKind::StaticCreated, 502, 33);
    EXPECT_EQ(objectIdsToRemove, (std::deque<std::uint32_t>{500, 501, 502}));
    EXPECT_EQ(lf_waiting(), 0U);
    EXPECT_EQ(inSim.objectId, 600U);
}

// No static is planned where a live aircraft stands: its stand's entries go
// when it is bound, the others stay.
TEST_F(SimResults, BindingAParkedActRemovesThePlanEntriesOfItsStand)
{
    Act& act = lf_creating(20001);
    act.phase = ActPhase::Parked;
    act.standId = 5;
    ParkingPlanEntry onIt;
    onIt.standId = 5;
    ParkingPlanEntry elsewhere;
    elsewhere.standId = 6;
    // The entry to keep lies between two entries of stand 5, so removing just the first match, or
    // cutting the list at it, would fail.
    parkingPlan = {onIt, elsewhere, onIt};
    lf_result(SimResultKind::LiveCreated, 500, 20001);
    ASSERT_EQ(parkingPlan.size(), 1U);
    EXPECT_EQ(parkingPlan[0].standId, 6);
    parkingPlan.clear();
}

// The simulator's static centre of gravity is believed from 1 to 35 ft.
TEST_F(SimResults, TheCentreOfGravityIsKeptFromOneTo35Feet)
{
    for (const auto& [feet, kept] : {std::pair{0.99, false}, std::pair{1.0, true}, std::pair{35.0, true},
                                     std::pair{35.1, false}}) {
        SCOPED_TRACE(feet);
        Act& act = lf_creating(20001, 500);
        act.simState = SimState::InSim;
        // 7 lies inside the accepted range but is none of the tried values, so an ignored report
        // shows as an unchanged 7: 0.99 leaves 7, 1.0 replaces it.
        act.staticCgHeight = 7;
        // This result finds its act by object id, not by hex id, and brings the height in its
        // fifth field.
        gf_pushSimResult({500, 0, 0, SimResultKind::StaticCg, feet, 0});
        gf_processSimResults();
        EXPECT_DOUBLE_EQ(act.staticCgHeight, kept ? feet : 7.0);
        // The next round makes another act with object 500, and two acts must not share an id. The
        // reference act is dead from here on.
        acts.clear();
    }
    EXPECT_NE(log().find("static CG 35.1ft wrong?"), std::string::npos) << log();
}

// The hex id matches a waiting act, so it is object id 2 alone that causes the refusal. The object
// is not queued for removal either.
TEST_F(SimResults, ARefusedObjectIdIsNeitherBoundNorWaitedFor)
{
    Act& act = lf_creating(20001);
    lf_result(SimResultKind::LiveCreated, 2, 20001);
    EXPECT_EQ(act.objectId, 0U);
    EXPECT_EQ(act.simState, SimState::Creating);
    EXPECT_EQ(lf_waiting(), 0U) << "no light toggles or activation for the user aircraft";
    EXPECT_TRUE(objectIdsToRemove.empty());
    EXPECT_NE(log().find("DLH4AB objectId in liveAIAdded 2"), std::string::npos);
}

// A removal needs an object id, which the act gets only from its creation result. The act then
// stays in acts as Removing until the Removed result for 500 erases it.
TEST_F(SimResults, AnActToGoIsBoundAndRemovedAtOnce)
{
    Act& act = lf_creating(20001);
    act.removeWhenCreated = true;
    lf_result(SimResultKind::LiveCreated, 500, 20001);
    EXPECT_EQ(act.simState, SimState::Removing);
    EXPECT_EQ(objectIdsToRemove, (std::deque<std::uint32_t>{500}));
    EXPECT_EQ(lf_waiting(), 0U);
    lf_result(SimResultKind::Removed, 500, 0);
    EXPECT_TRUE(acts.empty());
}

// A ghost removed during its wait and made again from the same feed: the old
// entry must not activate the new act with the old object.
TEST_F(SimResults, AWaitingObjectWhoseActIsGoneIsDroppedAndRemoved)
{
    Act& again = lf_creating(20001);
    {
        std::lock_guard lock(simResultsMutex);
        // The entry's wait is already complete, so the next pass has to decide about it. Hex id
        // 20001 matches the new act, but that act's object id is 0 and not 500.
        newObjectQueue.push_back({500, 20001, newObjectWaitTicks, SimResultKind::LiveCreated, 0, 0});
    }
    gf_processSimResults();
    EXPECT_EQ(again.simState, SimState::Creating);
    EXPECT_EQ(again.objectId, 0U);
    EXPECT_EQ(lf_waiting(), 0U);
    EXPECT_EQ(objectIdsToRemove, (std::deque<std::uint32_t>{500}));
}

TEST_F(SimResults, AWaitingObjectRemovedOnItsWayIsNotRemovedTwice)
{
    Act& act = lf_creating(20001);
    lf_result(SimResultKind::LiveCreated, 500, 20001);
    gf_removeAct(act);
    EXPECT_EQ(act.simState, SimState::Removing);
    // Runs past the end of the wait, so the queue entry expires while its act is still Removing.
    // The removal gf_removeAct queued must remain the only one.
    for (std::uint32_t t = 0; t < newObjectWaitTicks + 2; ++t)
        gf_processSimResults();
    EXPECT_EQ(lf_waiting(), 0U);
    EXPECT_EQ(objectIdsToRemove, (std::deque<std::uint32_t>{500}));
    EXPECT_EQ(act.simState, SimState::Removing);
}

TEST_F(SimResults, AStaticWaitsItsTicksAndStandsParked)
{
    AiAircraft parked;
    parked.hexId = 41;
    parked.callsign = "KLM41*";
    parked.simState = SimState::Creating;
    statics.push_back(parked);
    lf_result(SimResultKind::StaticCreated, 700, 41);
    // lf_result made the first pass, so this loop brings the total to newObjectWaitTicks. With a
    // wait of 3, passes 1 to 3 leave the static Creating and the fourth activates it.
    for (std::uint32_t t = 1; t < newObjectWaitTicks; ++t)
        gf_processSimResults();
    EXPECT_EQ(statics[0].simState, SimState::Creating);
    gf_processSimResults();
    EXPECT_EQ(statics[0].simState, SimState::InSim);
    EXPECT_EQ(statics[0].objectId, 700U);
    EXPECT_EQ(lf_waiting(), 0U);
}

// The counts are those expected after the failure, starting from one act, one static and no
// refused titles.
struct FailureCase {
    const char* name;
    std::uint32_t hexId;
    std::size_t actsLeft;
    std::size_t staticsLeft;
    std::size_t titlesRefused;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CreateFailed : public SimResults, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CreateFailed, DropsTheRecordWhoseCreationFailed)
{
    const FailureCase& c = GetParam();
    // The act and the static have neighbouring hex ids, 10001 and 10000, so a lookup that is off
    // by one drops the wrong record or none.
    lf_creating(10001);
    AiAircraft parked;
    parked.hexId = 10000;
    parked.simState = SimState::Creating;
    parked.liveryTitle = title;
    statics.push_back(parked);
    lf_result(SimResultKind::CreateFailed, 0, c.hexId);
    EXPECT_EQ(acts.size(), c.actsLeft);
    EXPECT_EQ(statics.size(), c.staticsLeft);
    EXPECT_EQ(notCreatedTitles.size(), c.titlesRefused);
}

// A failure that matches a record drops that record alone and refuses its title. An unknown hex id
// changes nothing, not even the title list.
INSTANTIATE_TEST_SUITE_P(HexIds, CreateFailed,
                         ::testing::Values(FailureCase{"Static10000", 10000, 1, 0, 1},
                                           FailureCase{"Act10001", 10001, 0, 1, 1},
                                           FailureCase{"UnknownLive", 20001, 1, 1, 0},
                                           FailureCase{"UnknownStatic", 9, 1, 1, 0}));

TEST_F(SimResults, EveryWayOutFreesTheStandOfTheActOnIt)
{
    stands.push_back(standAt("V155", 1, {50.0, 8.5}));
    // Sets both sides of the link: the act names stand 1, and the stand names the act by hex id.
    // It is called anew for each way out, because the one before has freed the stand.
    const auto parkedOn = [](Act& act) {
        act.standId = 1;
        act.phase = ActPhase::Parked;
        stands[0].occupied = true;
        stands[0].occupant = act.hexId;
    };
    // A failed creation.
    parkedOn(lf_creating(20001));
    lf_result(SimResultKind::CreateFailed, 0, 20001);
    EXPECT_FALSE(stands[0].occupied);
    // A removal the simulator made itself.
    Act& inSim = lf_creating(20002, 600);
    inSim.simState = SimState::InSim;
    parkedOn(inSim);
    lf_result(SimResultKind::Removed, 600, 0);
    EXPECT_TRUE(acts.empty());
    EXPECT_FALSE(stands[0].occupied);
    // An act never created, erased by the tick's compaction.
    Act& waiting = lf_creating(20003);
    waiting.simState = SimState::NotCreated;
    parkedOn(waiting);
    waiting.erase = true;
    gf_compactAircraft();
    EXPECT_FALSE(stands[0].occupied);
}

TEST_F(SimResults, AReCreatedActComesBackToTheGateWithItsTrack)
{
    Act& act = lf_creating(20001, 500);
    act.simState = SimState::InSim;
    act.phase = ActPhase::Taxi;
    act.track.push_back(lf_point(12));
    // Both indices start away from the 5 and 4 expected later, so the checks show that the removal
    // resets them while hex id and callsign survive.
    act.throttleIndex = 2;
    act.flapsIndex = 1;
    act.recreateForLiveryChange();
    ASSERT_EQ(act.simState, SimState::Recreating);
    EXPECT_EQ(act.track.size(), 3U);
    EXPECT_EQ(act.track.front().dueTick, engineTicks + 1);
    // The return value is the id passed in, whether or not an act had it, as the call with 999
    // shows at the end.
    EXPECT_EQ(lf_onObjectRemoved(500), 500U);
    EXPECT_EQ(act.simState, SimState::NotCreated);
    EXPECT_TRUE(act.recreated);
    EXPECT_EQ(act.objectId, 0U);
    EXPECT_EQ(act.throttleIndex, 5);
    EXPECT_EQ(act.flapsIndex, 4);
    EXPECT_EQ(act.hexId, 20001U);
    EXPECT_EQ(act.callsign, "DLH4AB");
    EXPECT_EQ(lf_onObjectRemoved(999), 999U) << "nobody had it";
}

TEST_F(SimResults, ABlockedCallsignDropsAWaitingActAndRemovesOneInTheSimulator)
{
    Act& waiting = lf_creating(20001);
    waiting.simState = SimState::NotCreated;
    Act& inSim = lf_creating(20002, 600);
    inSim.simState = SimState::InSim;
    lf_result(SimResultKind::CallsignBlocked, 0, 20001);
    lf_result(SimResultKind::CallsignBlocked, 0, 20002);
    // The waiting act is only marked and stays in acts until a compaction, so both indices still
    // fit here.
    EXPECT_TRUE(acts[0].erase);
    EXPECT_EQ(acts[1].simState, SimState::Removing);
    EXPECT_NE(log().find("will be removed from buffer while blocked"), std::string::npos);
    EXPECT_NE(log().find("removed from simulator immediately while blocked"), std::string::npos);
}

TEST_F(SimResults, TheTwentiethRefusalEndsTheTickWithItsRecordGone)
{
    // Nineteen refusals are already listed, and the failure of act 20001 adds the twentieth.
    for (int i = 0; i < 19; ++i)
        notCreatedTitles.push_back(fmt::format("title {}", i));
    lf_creating(20001);
    // Both results are pushed before the single pass, which lf_result could not do. The first one
    // throws, so the second must still be in simResults afterwards.
    gf_pushSimResult({0, 20001, 0, SimResultKind::CreateFailed, 0, 0});
    gf_pushSimResult({0, 20002, 0, SimResultKind::CreateFailed, 0, 0});
    EXPECT_THROW(gf_processSimResults(), UserErrorException);
    EXPECT_TRUE(acts.empty());
    std::lock_guard lock(simResultsMutex);
    EXPECT_EQ(simResults.size(), 1U) << "the results after the refusal wait for the next tick";
}

} // namespace
} // namespace apv::test
