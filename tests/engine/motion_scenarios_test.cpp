// Live traffic moving through the stand-ins, held to the motion checker: a
// taxi with curves and a halt, a push back, a pull out, reports that stop for
// a while, a late report and a burst of reports after the reader stalled.
#include "motion_scenario.h"

namespace apv::test {
namespace {

using Motion = MotionScenario;

// North, round a bend of 60 m radius to the east, on round a tighter bend to
// the north-east, a halt of 20 s, on again.
TEST_F(Motion, ATaxiWithCurvesAndAHalt)
{
    PathBuilder path(taxiArea, 0);
    path.go(0, 150, 15).turn(90, 60, 12).go(90, 150, 15).turn(45, 30, 10).go(45, 120, 12).stay(20).go(45, 100, 12);
    addAircraft("3c4a11", "DLH11", path);
    run(path.seconds() + 45);
    ASSERT_NE(act(0x3c4a11), nullptr);
    EXPECT_EQ(act(0x3c4a11)->phase, ActPhase::Taxi);
    expectMotionPasses();
}

// Parked on a stand facing north, then pushed back 15 m straight and round to
// the west, the nose turning clockwise to east; it then taxies off east.
TEST_F(Motion, APushBackTurningTheNoseClockwise)
{
    const Stand& stand = addStand("A12", taxiArea, 0, 20);
    PathBuilder path(taxiArea, 0);
    path.stay(40, "A12")
        .go(180, 15, 4, 0)
        .go(200, 12, 4, 30)
        .go(240, 12, 4, 60)
        .go(265, 10, 4, 88)
        .stay(10)
        .go(90, 300, 10);
    addAircraft("3c4a12", "DLH12", path);
    aircraft["DLH12"].leave =
        motion::StandLeave{motion::StandLeave::Kind::PushBack, stand.position.lat, stand.position.lon, 0, 50, 1};
    run(path.seconds() + 60);
    expectMotionPasses();
    EXPECT_NE(log().find("A12     : DLH12    push back"), std::string::npos) << log();
}

// Parked facing east, then rolling forwards out of the stand and round to the north.
TEST_F(Motion, APullOut)
{
    const Stand& stand = addStand("B3", taxiArea, 90, 20);
    PathBuilder path(taxiArea, 90);
    path.stay(40, "B3").go(90, 60, 5).turn(0, 40, 8).go(0, 200, 12);
    addAircraft("3c4a13", "DLH13", path);
    aircraft["DLH13"].leave =
        motion::StandLeave{motion::StandLeave::Kind::PullOut, stand.position.lat, stand.position.lon, 90, 0, 0};
    run(path.seconds() + 40);
    expectMotionPasses();
    EXPECT_NE(log().find("B3      : DLH13    pull out"), std::string::npos) << log();
}

// The service loses the aircraft for 20 s: it waits in place, then goes on from there.
TEST_F(Motion, ReportsThatStopForAWhile)
{
    PathBuilder path(taxiArea, 0);
    path.go(0, 500, 15);
    addAircraft("3c4a14", "DLH14", path);
    bool held = false;
    run(path.seconds() + 40, [&](double t, nlohmann::json& lines) {
        if (t >= 40 && t < 60)
            lines.erase("3c4a14");
        if (t > 70 && act(0x3c4a14) != nullptr)
            held = held || act(0x3c4a14)->holding;
        return true;
    });
    EXPECT_TRUE(held) << "it waited in place while no report came";
    ASSERT_NE(act(0x3c4a14), nullptr);
    EXPECT_NE(act(0x3c4a14)->simState, SimState::Removing);
    expectMotionPasses();
}

// Two aircraft abreast; one report of the second comes a batch late with its own time stamp.
TEST_F(Motion, ALateReport)
{
    PathBuilder first(taxiArea, 0);
    first.go(0, 400, 15);
    LatLon beside = taxiArea;
    motion::lf_moveBy(beside.lat, beside.lon, 90, 120);
    PathBuilder second(beside, 0);
    second.go(0, 400, 15);
    addAircraft("3c4a15", "DLH15", first);
    addAircraft("3c4a16", "DLH16", second);
    nlohmann::json late;
    run(first.seconds() + 40, [&](double t, nlohmann::json& lines) {
        if (std::fabs(t - 30) < 0.001) {
            late = lines["3c4a16"];
            lines.erase("3c4a16");
        } else if (std::fabs(t - 32) < 0.001) {
            lines["3c4a16"] = late;
        }
        return true;
    });
    expectMotionPasses();
}

// The reader stalls for 10 s, then hands over the five batches it missed, one a tick.
TEST_F(Motion, ABurstOfReports)
{
    PathBuilder path(taxiArea, 0);
    path.go(0, 500, 15);
    addAircraft("3c4a17", "DLH17", path);
    run(path.seconds() + 40, [&](double t, nlohmann::json& lines) {
        if (t < 50 || t > 60.001)
            return true;
        // Held while the reader stalls; from the end of the stall on, the missed
        // batches and this one go one a tick.
        readerStalled = t < 60;
        waiting.push_back(std::move(lines));
        return false;
    });
    expectMotionPasses();
}

} // namespace
} // namespace apv::test
