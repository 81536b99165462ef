// What a record changes of an act's identity: a new callsign or route in
// flight gives a new simulator object while GUID_CHANGES is on; ghosts.
#include "engine/callsign_search.h"
#include "engine/sim_results_process.h"
#include "engine/traffic_apply.h"
#include "engine_records.h"
#include "foundation/settings.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "shell/main_window.h"
#include "support/kept_engine.h"
#include "support/kept_settings.h"

#include <gtest/gtest.h>

using namespace apv;
using namespace apv::test;

namespace {

constexpr std::uint32_t hex = 0x4ca7b4;
constexpr double t0 = 1700000000.0;
constexpr std::uint32_t objectId = 77;

class ActIdentity : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
protected:
    void SetUp() override
    {
        engineTicks = 9000;
        Act act = lf_act(hex, t0, lf_point(15, 90), SimState::InSim);
        act.phase = ActPhase::Taxi;
        act.onGround = true;
        act.objectId = objectId;
        act.registration = "D-AIAB";
        act.origin = "EDDF";
        act.destination = "LOWW";
        act.pose.latitude = 50.001;
        act.pose.longitude = 8.501;
        act.pose.heading = 1.5;
        acts.push_back(act);
    }

    // The next record of the act, far enough on to pass the report filters.
    LiveRecord next(const std::string& callsign, const std::string& origin = "EDDF",
                    const std::string& destination = "LOWW")
    {
        seconds += 10;
        LiveRecord r = lf_liveRecord(hex, t0 + seconds, lf_point(15, 120), "A320", callsign);
        r.origin = origin;
        r.destination = destination;
        return r;
    }

    void apply(LiveRecord r) { lf_applyTrafficRecord(r); }

    // A second act in the simulator.
    static void addOther(const std::string& callsign, std::uint32_t otherObjectId)
    {
        Act other = lf_act(hex + 1, t0, lf_point(15), SimState::InSim);
        other.callsign = callsign;
        other.objectId = otherObjectId;
        acts.push_back(other);
    }

    Act& act() { return acts[0]; }

    double seconds = 0;
};

TEST_F(ActIdentity, NewCallsignGivesANewObject)
{
    guidChangesPar.value = true;
    apply(next("DLH9XY"));
    EXPECT_EQ(act().callsign, "DLH9XY");
    EXPECT_EQ(act().callsign1, "DLH9XY");
    EXPECT_EQ(act().simState, SimState::Recreating);
    EXPECT_EQ(objectIdsToRemove, (std::deque<std::uint32_t>{objectId}));
    ASSERT_TRUE(act().headingBeforeRecreate.has_value());
    EXPECT_DOUBLE_EQ(*act().headingBeforeRecreate, 1.5);
    // Not a position report: the track starts again where the pose is, due next tick.
    ASSERT_EQ(act().track.size(), 2U);
    EXPECT_DOUBLE_EQ(act().track[0].lat, 50.001);
    EXPECT_EQ(act().track[0].dueTick, 9001);
    EXPECT_FALSE(act().track[1].stationary);

    // The simulator reports the old object gone: the act passes the gate again.
    EXPECT_EQ(lf_onObjectRemoved(objectId), objectId);
    EXPECT_EQ(act().simState, SimState::NotCreated);
    EXPECT_TRUE(act().recreated);
    EXPECT_EQ(act().objectId, 0U);
    EXPECT_EQ(act().throttleIndex, 5);
    EXPECT_EQ(act().flapsIndex, 4);
    EXPECT_EQ(act().callsign, "DLH9XY");
    EXPECT_EQ(act().hexId, hex);
}

TEST_F(ActIdentity, WithoutGuidChangesOnlyTheCallsignChanges)
{
    guidChangesPar.value = false;
    apply(next("DLH9XY"));
    EXPECT_EQ(act().callsign, "DLH9XY");
    EXPECT_EQ(act().simState, SimState::InSim);
    EXPECT_TRUE(objectIdsToRemove.empty());
    EXPECT_EQ(act().track.size(), 2U) << "the record is a position report";
}

TEST_F(ActIdentity, TheRegistrationAsCallsignIsNoChange)
{
    guidChangesPar.value = true;
    apply(next("D-AIAB"));
    EXPECT_EQ(act().callsign, "DLH4AB");
    EXPECT_EQ(act().simState, SimState::InSim);
    EXPECT_EQ(act().track.size(), 2U);
}

TEST_F(ActIdentity, NewRouteGivesANewObject)
{
    guidChangesPar.value = true;
    apply(next("DLH4AB", "LOWW", "EDDM"));
    EXPECT_EQ(act().origin, "LOWW");
    EXPECT_EQ(act().destination, "EDDM");
    EXPECT_EQ(act().simState, SimState::Recreating);
    EXPECT_EQ(objectIdsToRemove.size(), 1U);
}

TEST_F(ActIdentity, ARecordWithoutRouteKeepsTheRoute)
{
    guidChangesPar.value = true;
    apply(next("DLH4AB", "", ""));
    EXPECT_EQ(act().origin, "EDDF");
    EXPECT_EQ(act().simState, SimState::InSim);
    EXPECT_EQ(act().track.size(), 2U);
}

TEST_F(ActIdentity, PushBackAndTakeOffRollKeepTheIdentity)
{
    guidChangesPar.value = true;
    act().phase = ActPhase::PushBack;
    apply(next("DLH9XY"));
    EXPECT_EQ(act().callsign, "DLH4AB");
    act().phase = ActPhase::TakeOff;
    act().takeOffRollStarted = true;
    apply(next("DLH9XY"));
    EXPECT_EQ(act().callsign, "DLH4AB");
    EXPECT_EQ(act().simState, SimState::InSim);
}

TEST_F(ActIdentity, TheCallsignSearchLetsGoOfTheOldObject)
{
    guidChangesPar.value = true;
    callsignSearchObjectId = objectId;
    mainWindow.objectIdText = "= 77";
    callsign2ObjectIdPar.assign("DLH4AB");
    apply(next("DLH9XY"));
    EXPECT_EQ(callsignSearchObjectId, 0U);
    EXPECT_TRUE(mainWindow.objectIdText.empty());
    EXPECT_EQ(callsign2ObjectIdPar.value(), "DLH9XY");
}

TEST_F(ActIdentity, TheNewCallsignRemovesItsGhost)
{
    guidChangesPar.value = false;
    addOther("DLH9XY_", 78);
    apply(next("DLH9XY"));
    EXPECT_EQ(removedGhostCallsigns, (std::vector<std::string>{"DLH9XY_"}));
    EXPECT_EQ(objectIdsToRemove, (std::deque<std::uint32_t>{78}));
}

// An act whose new callsign makes it the ghost of a live act goes, and goes
// only once: it gets no new object on top of its removal.
TEST_F(ActIdentity, AnActThatBecomesAGhostIsRemovedOnce)
{
    guidChangesPar.value = true;
    addOther("BAW2", 78);
    apply(next("BAW2_"));
    EXPECT_EQ(act().simState, SimState::Removing);
    EXPECT_EQ(objectIdsToRemove, (std::deque<std::uint32_t>{objectId}));
    EXPECT_EQ(removedGhostCallsigns, (std::vector<std::string>{"BAW2_"}));
    EXPECT_FALSE(act().headingBeforeRecreate.has_value());
    EXPECT_EQ(acts[1].simState, SimState::InSim);
}

TEST_F(ActIdentity, AWaitingActTakesWhatItLacks)
{
    Act waiting = lf_act(hex + 1, t0, lf_point(15));
    waiting.callsign.clear();
    acts.push_back(waiting);
    LiveRecord r = lf_liveRecord(hex + 1, t0 + 10, lf_point(15, 120), "A320", "EWG1");
    r.registration = "D-ABCD";
    r.origin = "EDDK";
    lf_applyTrafficRecord(r);
    EXPECT_EQ(acts[1].callsign, "EWG1");
    EXPECT_EQ(acts[1].registration, "D-ABCD");
    EXPECT_EQ(acts[1].origin, "EDDK");
    EXPECT_EQ(acts[1].track.size(), 2U);
}

} // namespace
