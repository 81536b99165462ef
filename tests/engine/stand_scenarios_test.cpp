// Live aircraft and the park airport's stands through the stand-ins, held to
// the motion checker: a taxi into a free stand that ends parked there, two
// aircraft reported on one stand, the user aircraft standing on the stand an
// arrival heads for, and an aircraft whose reports stop on the taxiway.
#include "motion_scenario.h"

#include "engine/motion_geometry.h"
#include "engine/removals.h"
#include "foundation/settings.h"
#include "parking/park_airports.h"
#include "refdata/dbase.h"

namespace apv::test {
namespace {

class StandMotion : public MotionScenario {
protected:
    void SetUp() override
    {
        MotionScenario::SetUp();
        apfLoaded = true;
    }
    void TearDown() override
    {
        apfLoaded = false;
        MotionScenario::TearDown();
    }
    static LatLon lf_end(const PathBuilder& path)
    {
        const standin::PathPoint p = path.points().back();
        return {p.lat, p.lon};
    }
    // The position at a bearing and distance in metres.
    static LatLon lf_from(LatLon at, double bearingDeg, double metres)
    {
        motion::lf_moveBy(at.lat, at.lon, bearingDeg, metres);
        return at;
    }
};

// East along the taxiway, round to the north and slowly into V10, where it stays.
TEST_F(StandMotion, AnAircraftTaxiesIntoAFreeStandAndParks)
{
    PathBuilder path(taxiArea, 90);
    path.go(90, 200, 12).turn(0, 30, 8).go(0, 40, 4);
    addStand("V10", lf_end(path), 0, 22);
    path.stay(120, "V10");
    addAircraft("3c4a21", "DLH21", path);
    bool taxiedIn = false;
    run(path.seconds() - 60, [&](double, nlohmann::json&) {
        if (const Act* a = act(0x3c4a21))
            taxiedIn = taxiedIn || a->phase == ActPhase::TaxiToStand;
        return true;
    });
    EXPECT_TRUE(taxiedIn);
    const Act* a = act(0x3c4a21);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->phase, ActPhase::Parked);
    EXPECT_EQ(a->standId, 1U);
    EXPECT_LT(gf_distanceNm(a->poseLatLon(), stands[0].position) * 1852, 2.0);
    EXPECT_LT(std::fabs(gf_foldAngle(a->pose.heading)), 5 * degToRad) << "its nose turned towards the stand's heading";
    EXPECT_EQ(a->simState, SimState::InSim);
    EXPECT_EQ(logCount("V10     : DLH21    arrived at stand "), 1U) << log();
    expectMotionPasses();
    expectBothSidesAgree();
}

// A static stands on V11 when an arrival taxies there: it makes place.
TEST_F(StandMotion, AnArrivalTaxiingToAStaticsStandTakesItsPlace)
{
    PathBuilder path(taxiArea, 90);
    path.go(90, 200, 12).turn(0, 30, 8).go(0, 40, 4);
    const Stand& v11 = addStand("V11", lf_end(path), 0, 22);
    path.stay(120, "V11");
    newStatic(51, v11.position, "KLM51*").standId = static_cast<std::uint32_t>(v11.id);
    addAircraft("3c4a26", "DLH26", path);
    run(path.seconds() - 60);
    ASSERT_NE(act(0x3c4a26), nullptr);
    EXPECT_EQ(act(0x3c4a26)->phase, ActPhase::Parked);
    EXPECT_EQ(logCount("V11     : KLM51*    makes place for DLH26 "), 1U) << log();
    EXPECT_EQ(logCount("V11     : DLH26    arrived at stand "), 1U) << log();
    EXPECT_TRUE(statics.empty());
    expectMotionPasses();
    expectBothSidesAgree();
}

// An A380 stands on V12: it leaves before the arrival comes within their two
// half spans (58 m), not when the arrival is given the stand 35 m out.
TEST_F(StandMotion, AWideStaticLeavesBeforeTheArrivalReachesIt)
{
    PathBuilder path(taxiArea, 90);
    path.go(90, 200, 12).turn(0, 30, 8).go(0, 30, 4);
    const Stand& v12 = addStand("V12", lf_end(path), 0, 40);
    path.stay(120, "V12");
    halfWingspans["A388"] = 39.9 / 1852;
    AiAircraft& wide = newStatic(52, v12.position, "UAE52*");
    wide.standId = static_cast<std::uint32_t>(v12.id);
    wide.type = "A388";
    wide.halfSpan = halfWingspans["A388"];
    motion::Aircraft checked;
    checked.atcId = "UAE52*";
    checked.halfSpanMetres = 39.9;
    aircraft["UAE52*"] = checked;
    addAircraft("3c4a27", "DLH27", path);
    run(path.seconds() - 60);
    halfWingspans.erase("A388");
    ASSERT_NE(act(0x3c4a27), nullptr);
    EXPECT_EQ(act(0x3c4a27)->phase, ActPhase::Parked);
    EXPECT_EQ(logCount("V12     : UAE52*    makes place for DLH27 "), 1U) << log();
    expectMotionPasses();
}

// DLH22 stands on V20. From 40 s on DLH23 is reported standing on V20 as
// well: it is refused while DLH22 is reported there. DLH22 pulls out and
// taxies away; once the service shows DLH23 again it is placed on V20.
TEST_F(StandMotion, TwoAircraftWantingOneStandTakeItInTurn)
{
    const LatLon v20 = lf_from(taxiArea, 0, 100);
    const Stand& stand = addStand("V20", v20, 0, 22);
    PathBuilder first(v20, 0);
    first.stay(100, "V20").go(0, 60, 5).go(0, 300, 12);
    addAircraft("3c4a22", "DLH22", first);
    aircraft["DLH22"].leave = motion::StandLeave{motion::StandLeave::Kind::PullOut, v20.lat, v20.lon, 0, 0, 0};
    PathBuilder second(v20, 0);
    second.stay(260, "V20");
    addAircraft("3c4a23", "DLH23", second);
    bool secondCreatedEarly = false;
    run(250, [&](double t, nlohmann::json& lines) {
        // Not seen before 40 s, and lost by the service from 90 s to 170 s.
        if (t < 40 || (t >= 90 && t < 170))
            lines.erase("3c4a23");
        if (const Act* b = act(0x3c4a23); b != nullptr && t < 150)
            secondCreatedEarly = secondCreatedEarly || b->simState != SimState::NotCreated;
        return true;
    });
    EXPECT_FALSE(secondCreatedEarly) << "refused while the other stood there";
    EXPECT_GE(logCount("V20     : DLH22    other live DLH23 wants it? "), 1U) << log();
    EXPECT_EQ(logCount("V20     : DLH22    pull out "), 1U) << log();
    ASSERT_NE(act(0x3c4a22), nullptr);
    EXPECT_EQ(act(0x3c4a22)->phase, ActPhase::Taxi);
    ASSERT_NE(act(0x3c4a23), nullptr);
    EXPECT_TRUE(inSim(0x3c4a23));
    EXPECT_EQ(act(0x3c4a23)->phase, ActPhase::Parked);
    EXPECT_EQ(act(0x3c4a23)->standId, static_cast<std::uint32_t>(stand.id));
    expectMotionPasses();
    expectBothSidesAgree();
}

// DLH31 taxis into V40 and stays; two minutes later DLH32 comes the same way
// and its reports end 8 m beside V40. V40 stays DLH31's: DLH32 is given V41,
// 18 m east, and DLH31 is never removed. (Small aircraft, so that the two
// stands lie apart by more than the two half spans.)
TEST_F(StandMotion, TwoArrivalsToOneStandInTurnKeepTheFirstParked)
{
    constexpr double halfSpanNm = 0.0035;
    halfWingspans["A320"] = halfSpanNm;
    PathBuilder first(taxiArea, 90);
    first.go(90, 200, 12).turn(0, 30, 8).go(0, 40, 4);
    const LatLon e = lf_end(first);
    const Stand& v40 = addStand("V40", e, 0, 10);
    const Stand& v41 = addStand("V41", lf_from(e, 90, 18), 0, 10);
    first.stay(300, "V40");
    PathBuilder second(lf_from(taxiArea, 90, 8), 90);
    second.stay(120).go(90, 200, 12).turn(0, 30, 8).go(0, 40, 4).stay(120, "V40");
    std::vector<standin::PathPoint> later = second.points();
    later.erase(later.begin()); // not seen before the two minutes
    addAircraft("3c4a31", "DLH31", first.points(), "A320", halfSpanNm);
    addAircraft("3c4a32", "DLH32", later, "A320", halfSpanNm);
    bool firstParked = false;
    bool occupiedWhileParked = true;
    run(second.seconds() - 30, [&](double, nlohmann::json&) {
        if (const Act* a = act(0x3c4a31); a != nullptr && a->phase == ActPhase::Parked) {
            firstParked = true;
            occupiedWhileParked = occupiedWhileParked && v40.occupied && v40.occupant == 0x3c4a31;
        }
        return true;
    });
    EXPECT_TRUE(firstParked);
    EXPECT_TRUE(occupiedWhileParked) << "the parked aircraft keeps its stand";
    EXPECT_EQ(logCount("DLH31    removed"), 0U) << log();
    const Act* a = act(0x3c4a31);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->phase, ActPhase::Parked);
    EXPECT_EQ(a->standId, static_cast<std::uint32_t>(v40.id));
    const Act* b = act(0x3c4a32);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->phase, ActPhase::Parked);
    EXPECT_EQ(b->standId, static_cast<std::uint32_t>(v41.id));
    EXPECT_EQ(logCount("V41     : DLH32    arrived at stand "), 1U) << log();
    // Each stands on its stand's heading.
    EXPECT_LT(std::fabs(gf_foldAngle(a->pose.heading)), 0.5 * degToRad) << a->pose.heading * radToDeg;
    EXPECT_LT(std::fabs(gf_foldAngle(b->pose.heading)), 0.5 * degToRad) << b->pose.heading * radToDeg;
    expectMotionPasses();
    expectBothSidesAgree();
}

// The user aircraft stands on V30; an arrival's reports end there. It is not
// given the stand, and the collision rule takes it away once it comes too close.
TEST_F(StandMotion, TheUsersStandIsNotGivenToAnArrival)
{
    const Stand& v30 = addStand("V30", userSpot, 0, 22);
    PathBuilder path(lf_from(userSpot, 180, 400), 0);
    path.go(0, 360, 12).go(0, 40, 4).stay(120, "V30");
    addAircraft("3c4a24", "DLH24", path);
    bool taxiedIn = false;
    std::optional<int> removedAt;
    run(path.seconds() - 80, [&](double, nlohmann::json&) {
        if (const Act* a = act(0x3c4a24))
            taxiedIn = taxiedIn || a->phase == ActPhase::TaxiToStand || a->standId != 0;
        // The main loop's collision rule, once a report.
        gf_removeCollidingWithUser();
        const Act* a = act(0x3c4a24);
        if (!removedAt && a != nullptr && a->simState == SimState::Removing)
            removedAt = engineTicks;
        return true;
    });
    EXPECT_FALSE(taxiedIn);
    ASSERT_TRUE(removedAt) << "taken away before it reached the user aircraft";
    // The points it was to reach after its removal are not its to reach.
    for (Leg& leg : legsOf["DLH24"])
        if (leg.dueTick >= *removedAt - reportTicks)
            leg.checked = false;
    EXPECT_FALSE(v30.occupied);
    EXPECT_TRUE(v30.options.empty()) << "nothing learnt on the user's stand";
    EXPECT_EQ(logCount("arrived at stand"), 0U);
    expectMotionPasses();
    expectBothSidesAgree();
}

// The service loses an aircraft on the taxiway for good: it waits where its
// reports ended and is removed after the longest hold.
TEST_F(StandMotion, AnAircraftWhoseReportsStopOnTheTaxiwayWaitsAndGoes)
{
    maxHoldingMinutesPar.value = 1;
    PathBuilder path(taxiArea, 0);
    path.go(0, 300, 12);
    addAircraft("3c4a25", "DLH25", path);
    bool held = false;
    std::optional<LatLon> heldAt;
    bool stayedPut = true;
    run(path.seconds() + 180, [&](double, nlohmann::json&) {
        if (const Act* a = act(0x3c4a25); a != nullptr && a->holding && a->simState == SimState::InSim) {
            held = true;
            if (!heldAt)
                heldAt = a->poseLatLon();
            else
                stayedPut = stayedPut && gf_distanceNm(*heldAt, a->poseLatLon()) * 1852 < 0.01;
        }
        return true;
    });
    EXPECT_TRUE(held);
    EXPECT_TRUE(stayedPut);
    EXPECT_EQ(act(0x3c4a25), nullptr) << "removed after the longest hold";
    expectMotionPasses();
    expectBothSidesAgree();
}

} // namespace
} // namespace apv::test
