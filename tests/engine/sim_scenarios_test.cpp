// Live and static aircraft on their way into and out of the simulator
// stand-in: creation, binding and activation, the centre of gravity, a
// re-creation, the live maximum, the collision distances, refused and failed
// creations, removals the simulator starts itself. Each scenario ends with
// both sides compared.
#include "sim_scenario.h"

#include "app/live_removal.h"
#include "engine/bearing.h"
#include "engine/creation_gate.h"
#include "engine/removals.h"
#include "engine/user_collisions.h"
#include "foundation/geodesy.h"
#include "parking/park_airports.h"
#include "records/stands.h"
#include "simlink/livery_reports.h"
#include "simlink/queues.h"
#include "support/stand_at.h"

#include <mutex>

namespace apv::test {
namespace {

using Scenario = SimScenario;

bool lf_waitingInQueue(std::uint32_t objectId)
{
    std::lock_guard lock(simResultsMutex);
    return std::any_of(newObjectQueue.begin(), newObjectQueue.end(),
                       [&](const SimResult& e) { return e.objectId == objectId; });
}

std::uint32_t lf_toggles(const standin::Simulator& sim, std::uint32_t objectId)
{
    const auto o = sim.aiObject(objectId);
    return o ? o->allLightsToggles : 0;
}

TEST_F(Scenario, ALiveAircraftIsCreatedBoundAndActivatedAfterItsWait)
{
    newAct(0x3C4A1B, eastOfUser(12), true);
    ASSERT_TRUE(tickUntil([&] { return objectOf(0x3C4A1B) != 0; }));
    const std::uint32_t id = objectOf(0x3C4A1B);
    const auto made = sim->aiObject(id);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title, a320Title);
    EXPECT_EQ(made->atcId, "DLH4AB");
    EXPECT_TRUE(made->released) << "out of the simulator's AI control";
    ASSERT_TRUE(lf_waitingInQueue(id)) << "bound on the tick its result came: its first tick of the wait";

    // Ticks of the wait counted from the one that bound it (tick 1).
    std::vector<int> toggledAt;
    int activatedAt = 0;
    for (int t = 2; t <= 205; ++t) {
        const std::uint32_t before = lf_toggles(*sim, id);
        tick();
        if (lf_toggles(*sim, id) != before)
            toggledAt.push_back(t);
        if (activatedAt == 0 && inSim(0x3C4A1B))
            activatedAt = t;
    }
    EXPECT_EQ(toggledAt, (std::vector<int>{50, 100}));
    EXPECT_EQ(activatedAt, 201);
    EXPECT_FALSE(lf_waitingInQueue(id));

    ticks(5);
    const auto active = sim->aiObject(id);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->events.at("ENGINE_AUTO_START"), 0U);
    EXPECT_EQ(active->events.at("STROBES_SET"), 1U);
    EXPECT_EQ(active->events.at("LANDING_LIGHTS_SET"), 1U) << "below 10000 ft";
    // The activation's lights have the taxi lights off; the first segment in
    // the air then sends the lights below 10000 ft, with them on.
    const auto taxi = std::find_if(active->history.begin(), active->history.end(),
                                   [](const std::string& e) { return e.find(" TAXI_LIGHTS_SET ") != std::string::npos; });
    ASSERT_NE(taxi, active->history.end());
    EXPECT_EQ(taxi->substr(taxi->rfind(' ') + 1), "0");
    EXPECT_EQ(active->flightPlan, (flightPlanFolder / fmt::format("{}.pln", id)).string());
    EXPECT_TRUE(act(0x3C4A1B)->flightPlanSet);
    expectBothSidesAgree();
}

TEST_F(Scenario, The2024EditionGetsNoFlightPlan)
{
    msfs2020Par.value = false;
    newAct(0x3C4A1C, eastOfUser(2), true, a320Title, "DLH1C");
    ASSERT_TRUE(tickUntil([&] { return inSim(0x3C4A1C); }));
    EXPECT_EQ(sim->countCalls("AISetAircraftFlightPlan"), 0U);
    EXPECT_FALSE(act(0x3C4A1C)->flightPlanSet);
    EXPECT_FALSE(std::filesystem::exists(flightPlanFolder / fmt::format("{}.pln", objectOf(0x3C4A1C))));
    msfs2020Par.value = true;
}

TEST_F(Scenario, TheCentreOfGravityIsTakenWhenSensibleAndLiftsAGroundAircraft)
{
    newAct(0x3C4A01, eastOfUser(2), false, a320Title, "DLH1");
    newAct(0x3C4A02, eastOfUser(3), false, a320LowCgTitle, "DLH2");
    newAct(0x3C4A03, eastOfUser(4), false, a320SteepTitle, "DLH3");
    ASSERT_TRUE(tickUntil([&] { return inSim(0x3C4A01) && inSim(0x3C4A02) && inSim(0x3C4A03); }));
    EXPECT_DOUBLE_EQ(act(0x3C4A01)->staticCgHeight, 9.2);
    EXPECT_NEAR(act(0x3C4A01)->staticPitch, 1.0 * degToRad, 1e-12);
    EXPECT_DOUBLE_EQ(act(0x3C4A02)->staticCgHeight, 0) << "0.5 ft is no centre of gravity";
    EXPECT_EQ(logCount("static CG 0.5ft wrong?"), 1U);
    EXPECT_DOUBLE_EQ(act(0x3C4A03)->staticCgHeight, 9.2);
    EXPECT_NEAR(act(0x3C4A03)->staticPitch, 0.7 * degToRad, 1e-12) << "3 degrees nose down at rest is not believed";

    // The simulator's ground altitude plus the centre of gravity, sent back as the position.
    const std::uint32_t id = objectOf(0x3C4A01);
    ASSERT_TRUE(tickUntil([&] {
        const auto o = sim->aiObject(id);
        return o && std::fabs(o->altitude - (groundElevation + 9.2)) < 1e-6;
    }, 100));
    EXPECT_TRUE(act(0x3C4A01)->onGround);
    EXPECT_DOUBLE_EQ(act(0x3C4A01)->heightAboveGround, 0);
    expectBothSidesAgree();
}

TEST_F(Scenario, ANewCallsignGivesTheAircraftANewObject)
{
    guidChangesPar.value = true;
    newAct(0x3C4A1C, eastOfUser(2), false, a320Title, "DLH7");
    ASSERT_TRUE(tickUntil([&] { return inSim(0x3C4A1C); }));
    const std::uint32_t first = objectOf(0x3C4A1C);
    ASSERT_EQ(act(0x3C4A1C)->phase, ActPhase::Taxi);

    LiveRecord renamed = record(0x3C4A1C, 1700000000.0 + 45, eastOfUser(2), engineTicks + 7000, false, "DLH8");
    lf_applyTrafficRecord(renamed);
    EXPECT_EQ(act(0x3C4A1C)->simState, SimState::Recreating);
    ASSERT_TRUE(tickUntil([&] { return !sim->aiObject(first).has_value(); }));
    ASSERT_TRUE(tickUntil([&] { return inSim(0x3C4A1C); }));
    const Act& again = *act(0x3C4A1C);
    EXPECT_NE(again.objectId, first);
    EXPECT_EQ(again.callsign, "DLH8");
    EXPECT_EQ(again.phase, ActPhase::Taxi) << "placed again as it was";
    EXPECT_FALSE(again.recreated);
    EXPECT_EQ(sim->aiObject(again.objectId)->atcId, "DLH8");
    EXPECT_EQ(acts.size(), 1U);
    expectBothSidesAgree();
}

TEST_F(Scenario, TheLiveMaximumMakesRoomOnlyForANewcomerThatIsPlaced)
{
    maxLivePar.value = 2;
    newAct(0x3C4B10, eastOfUser(10), true, a320Title, "DLH10");
    newAct(0x3C4B30, eastOfUser(30), true, a320Title, "DLH30");
    ASSERT_TRUE(tickUntil([&] { return inSim(0x3C4B10) && inSim(0x3C4B30); }));

    // Blocked: dropped at a later rule, so nobody makes room for it.
    blockCallsignPar.assign("BAW20");
    newAct(0x3C4B21, eastOfUser(20), true, a320Title, "BAW20");
    ticks(3);
    EXPECT_EQ(act(0x3C4B21), nullptr);
    EXPECT_TRUE(inSim(0x3C4B30));

    newAct(0x3C4B20, eastOfUser(20), true, a320Title, "DLH20");
    ticks(3);
    EXPECT_EQ(act(0x3C4B30)->simState, SimState::Removing) << "the farthest makes room";
    // Every act on its way counts: a second newcomer beyond the others is dropped.
    newAct(0x3C4B35, eastOfUser(35), true, a320Title, "DLH35");
    ticks(3);
    EXPECT_EQ(act(0x3C4B35), nullptr);
    ASSERT_TRUE(tickUntil([&] { return inSim(0x3C4B20); }));
    EXPECT_EQ(act(0x3C4B30), nullptr);
    EXPECT_EQ(acts.size(), 2U);
    expectBothSidesAgree();
    EXPECT_EQ(simObjects().size(), 2U);
}

// Positions around the user aircraft heading north.
struct Spot {
    std::uint32_t hexId;
    double northNm;
    double eastFeet;
};

LatLon lf_spot(const Spot& s)
{
    const LatLon north = gf_destinationPoint(userSpot, 0, s.northNm * 6076.11549);
    return gf_destinationPoint(north, pi / 2, s.eastFeet);
}

TEST_F(Scenario, CollisionsWithTheUserAircraftRemoveOnlyWhatComesTooClose)
{
    // Made while the user aircraft stands away from them.
    placeUser({userSpot.lat - 0.2, userSpot.lon}, groundElevation, 0, true);
    const double s = gf_userHalfSpan().value_or(0.0);
    const double sum = s + halfWingspans["A320"];
    newAct(0x3C5001, lf_spot({0x3C5001, sum * 1.14, 0}), false, a320Title, "G1");
    newAct(0x3C5002, lf_spot({0x3C5002, sum * 1.16, 0}), false, a320Title, "G2");
    // Statics 1.09 and 1.11 times the two half spans away.
    newStatic(41, lf_spot({41, 0, -1.09 * sum * feetPerNm}), "KLM41*");
    newStatic(42, lf_spot({42, 0, -1.11 * sum * feetPerNm}), "KLM42*");
    ASSERT_TRUE(tickUntil([&] {
        return inSim(0x3C5001) && inSim(0x3C5002) &&
               std::all_of(statics.begin(), statics.end(), [](const AiAircraft& a) { return a.simState == SimState::InSim; });
    }));

    // The user aircraft on the ground among them: one removal a call, a
    // static only once no act is too close.
    placeUser(userSpot, groundElevation, 0, true);
    for (int second = 0; second < 4; ++second)
        gf_removeCollidingWithUser();
    EXPECT_EQ(act(0x3C5001)->simState, SimState::Removing);
    EXPECT_TRUE(inSim(0x3C5002));
    EXPECT_EQ(statics[0].simState, SimState::Removing);
    EXPECT_EQ(statics[1].simState, SimState::InSim);
    expectBothSidesAgree();
    EXPECT_EQ(simObjects().size(), 2U);
}

TEST_F(Scenario, TheAirborneUserAircraftRemovesWhatCrossesItsWay)
{
    placeUser({userSpot.lat - 1, userSpot.lon}, 3000, 400, false);
    // Airborne acts heading south, straight at the user aircraft or just beside it.
    struct AirCase {
        std::uint32_t hexId;
        double northNm;
        double lateralFeet; // of its heading line from the user aircraft
        bool removed;
    };
    const std::vector<AirCase> air = {{0x3C6001, 3.9, 0, true},
                                      {0x3C6002, 4.1, 0, false},
                                      {0x3C6003, 3.0, 690, true},
                                      {0x3C6004, 3.0, 710, false}};
    for (const AirCase& c : air) {
        const LatLon at = lf_spot({c.hexId, c.northNm, 0});
        const double offAngle = std::asin(c.lateralFeet / (c.northNm * feetPerNm));
        const LatLon ahead = gf_destinationPoint(at, pi + offAngle, 20000);
        hexIdLiveries[c.hexId] = a320Title;
        const std::string callsign = fmt::format("A{}", c.hexId & 0xF);
        LiveRecord first = record(c.hexId, 1700000000.0, at, engineTicks, true, callsign);
        LiveRecord second = record(c.hexId, 1700000030.0, ahead, engineTicks + 6000, true, callsign);
        lf_applyTrafficRecord(first);
        lf_applyTrafficRecord(second);
    }
    // Ground acts within 1 nm, 40 ft and 60 ft beside the user's heading line.
    newAct(0x3C6011, lf_spot({0x3C6011, 0.9, 40}), false, a320Title, "T1");
    newAct(0x3C6012, lf_spot({0x3C6012, 0.9, 60}), false, a320Title, "T2");
    ASSERT_TRUE(tickUntil([&] {
        return std::all_of(acts.begin(), acts.end(), [](const Act& a) { return a.simState == SimState::InSim; });
    }));
    ASSERT_EQ(acts.size(), 6U);

    placeUser(userSpot, 3000, 400, false);
    // Once a second, stopping at the first removal.
    for (int second = 0; second < 6; ++second)
        for (Act& a : acts)
            if (gf_removeNearUserAircraft(a))
                break;
    for (const AirCase& c : air)
        EXPECT_EQ(act(c.hexId)->simState == SimState::Removing, c.removed) << std::hex << c.hexId;
    EXPECT_EQ(act(0x3C6011)->simState, SimState::Removing);
    EXPECT_TRUE(inSim(0x3C6012));
    expectBothSidesAgree();
    EXPECT_EQ(simObjects().size(), 3U);
}

TEST_F(Scenario, ATitleTheSimulatorRefusesIsNeverChosenAgain)
{
    newAct(0x3C7001, eastOfUser(5), true, missingTitle, "DLH70");
    ASSERT_TRUE(tickUntil([] { return acts.empty(); }));
    ASSERT_EQ(notCreatedTitles.size(), 1U);
    EXPECT_EQ(notCreatedTitles[0], missingTitle);
    EXPECT_EQ(logCount("DLH70 \"AIG Airbus A320 Not Installed\" could not be created by your Sim!"), 1U);

    // The same aircraft reported again: the refused title it had is not given
    // again, and with no other livery it is not created.
    newAct(0x3C7001, eastOfUser(5), true, missingTitle, "DLH70");
    ticks(3);
    EXPECT_TRUE(acts.empty());
    EXPECT_EQ(unmatchedTypes.count("DLH A320 "), 1U);
    EXPECT_EQ(sim->countCalls("AICreateNonATCAircraft"), 1U);
    expectBothSidesAgree();
}

TEST_F(Scenario, AFailedCreationOfAStaticDropsOnlyTheStatic)
{
    newStatic(77, eastOfUser(0.5), "KLM77*");
    newStatic(78, eastOfUser(0.6), "KLM78*");
    sim->failCalls("AICreateNonATCAircraft", 1);
    ASSERT_TRUE(tickUntil([] { return statics.size() == 1 && statics[0].simState == SimState::InSim; }));
    EXPECT_EQ(statics[0].hexId, 78U);
    ASSERT_EQ(notCreatedTitles.size(), 1U);
    EXPECT_EQ(notCreatedTitles[0], a320Title);
    expectBothSidesAgree();
    EXPECT_EQ(simObjects().size(), 1U);
}

TEST_F(Scenario, AParkedAircraftTheSimulatorRemovesFreesItsStand)
{
    parkAirport = Airport{"EDDF", "FRA", userSpot.lat, userSpot.lon, groundElevation};
    const LatLon standSpot = eastOfUser(1);
    stands.push_back(standAt("V155", 1, standSpot));
    newAct(0x3C8001, standSpot, false, a320Title, "DLH80");
    // Made and bound, still in its wait: once active, a parked act without
    // reports is extrapolated on its stand and gives the stand up to newcomers.
    ASSERT_TRUE(tickUntil([&] { return objectOf(0x3C8001) != 0; }));
    EXPECT_EQ(act(0x3C8001)->phase, ActPhase::Parked);
    EXPECT_TRUE(stands[0].occupied);

    sim->removeObjectBySim(objectOf(0x3C8001));
    ASSERT_TRUE(tickUntil([] { return acts.empty(); }, 50));
    EXPECT_FALSE(stands[0].occupied);
    expectBothSidesAgree();
}

TEST_F(Scenario, EverythingOfTheRunLeavesAlsoWhatIsStillBeingCreated)
{
    newAct(0x3C9001, eastOfUser(5), true, a320Title, "DLH91");
    newStatic(91, eastOfUser(0.5), "KLM91*");
    ASSERT_TRUE(tickUntil([&] { return inSim(0x3C9001) && statics[0].simState == SimState::InSim; }));
    // One made by the simulator and still waiting, one whose request is queued.
    newAct(0x3C9002, eastOfUser(6), true, a320Title, "DLH92");
    newAct(0x3C9003, eastOfUser(7), true, a320Title, "DLH93");
    ASSERT_TRUE(tickUntil([&] { return simObjects().size() == 3; }));
    ASSERT_EQ(act(0x3C9003)->simState, SimState::Creating);
    gf_removeAllLive();
    gf_removeAllStatics();
    ASSERT_TRUE(tickUntil([] { return acts.empty() && statics.empty(); }, 1500));
    expectBothSidesAgree();
    EXPECT_TRUE(simObjects().empty());
}

} // namespace
} // namespace apv::test
