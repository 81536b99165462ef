// Take-offs and landings through the stand-ins, held to the motion checker's
// airborne rules: a departure from the runway, an arrival to it, a go-around,
// a touch-and-go and a helicopter; the lights, flaps, gear, spoilers and
// levers the simulator received, in order.
#include "flight_scenario.h"

namespace apv::test {
namespace {

using Flight = FlightScenario;

constexpr double fieldFt = groundElevation;

// Lined up for 20 s, a roll to 150 kt over 1900 m, off the ground and climbing
// at about 2000 ft/min to 3600 ft with a turn to the north-east.
FlightPath lf_departure()
{
    FlightPath path(runwayStart, runwayHeadingDeg);
    path.stay(20)
        .leg(runwayHeadingDeg, 150, 30)
        .leg(runwayHeadingDeg, 450, 90)
        .leg(runwayHeadingDeg, 1300, 150)
        .liftTo(fieldFt + 25, 2000)
        .leg(runwayHeadingDeg, 1500, 160, fieldFt + 400)
        .leg(runwayHeadingDeg, 3000, 170, fieldFt + 1400)
        .leg(40, 4000, 180, fieldFt + 2600)
        .leg(40, 4000, 190, fieldFt + 3300);
    return path;
}

TEST_F(Flight, ADepartureFromTheRunway)
{
    addFlight("3c4b21", "DLH21", "A320", lf_departure());
    runFlights(lf_departure().seconds() + 35, {0x3c4b21});
    expectMotionPasses();

    const std::uint32_t id = objectOfHex[0x3c4b21];
    const std::vector<std::string> events = eventsOf(id);
    // The roll: spoilers in, flaps 1, the take-off lights; full throttle; the
    // gear up in the climb-out, the climb throttle, flaps up above 2400 ft.
    EXPECT_TRUE(inOrder(events, {"SPOILERS_SET 0", "FLAPS_SET 3072", "LANDING_LIGHTS_SET 1", "STROBES_SET 1",
                                 "THROTTLE_SET 16383", "GEAR_SET 0", "THROTTLE_SET 11468", "FLAPS_SET 0"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "SPOILERS_SET 16383"), 0);
    // A departure climbing out low is no go-around: the flaps stay out until 2400 ft above the ground.
    const std::uint64_t high = firstFrameAbove(id, 2400);
    ASSERT_NE(high, 0U) << "it never climbed to 2400 ft above the ground";
    for (const std::uint64_t frame : framesOf(id, "FLAPS_SET 0"))
        EXPECT_GE(frame + 1, high) << "flaps up in frame " << frame;
    EXPECT_NE(log().find("DLH21    took-off"), std::string::npos) << log();
}

// 300 m past the threshold.
LatLon lf_touchdownPoint()
{
    LatLon p = runwayStart;
    motion::lf_moveBy(p.lat, p.lon, runwayHeadingDeg, 300);
    return p;
}

// On the extended centre line 6.4 nm out at 2100 ft above the field, down a
// glide of about 760 ft/min at 140 kt to 20 ft over the touchdown point.
FlightPath lf_approach()
{
    const double metres = 6.4 * 1852;
    LatLon from = lf_touchdownPoint();
    motion::lf_moveBy(from.lat, from.lon, runwayHeadingDeg + 180, metres);
    FlightPath path(from, runwayHeadingDeg, fieldFt + 2100);
    path.leg(runwayHeadingDeg, 400, 140, fieldFt + 2050).leg(runwayHeadingDeg, metres - 400, 140, fieldFt + 20);
    return path;
}

// Down, a roll-out to 20 kt, right onto a taxiway and a short taxi to a halt.
FlightPath lf_arrival()
{
    FlightPath path = lf_approach();
    path.liftTo(0, 0)
        .leg(runwayHeadingDeg, 900, 60)
        .leg(runwayHeadingDeg, 500, 20)
        .leg(100, 25, 15)
        .leg(130, 25, 15)
        .leg(160, 200, 15)
        .stay(30);
    return path;
}

TEST_F(Flight, AnArrivalToTheRunway)
{
    addFlight("3c4b31", "DLH31", "A320", lf_arrival());
    runFlights(lf_arrival().seconds() + 35, {0x3c4b31});
    expectMotionPasses();

    const Act* a = act(0x3c4b31);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->phase, ActPhase::Taxi);
    EXPECT_TRUE(a->onGround);
    EXPECT_FALSE(a->landingRoll) << "the roll-out ended when it turned off";
    EXPECT_FALSE(a->touchdownRecovery);
    EXPECT_EQ(a->flareStage, 0);
    // The approach configuration, the throttle cut in the flare, spoilers and
    // levers at the touchdown, in again at 90 kt with flaps 1, and the lights
    // of a vacated runway with the flaps up. The lever block goes to the
    // simulator at once and so comes before the events of its tick, which
    // wait for the next frame.
    EXPECT_TRUE(inOrder(eventsOf(a->objectId),
                        {"CABIN_LIGHTS_SET 0", "THROTTLE_SET 4914", "FLAPS_SET 16383", "GEAR_SET 1", "THROTTLE_SET 0",
                         "LEVERS 100 100 100", "SPOILERS_SET 16383", "LEVERS 0 0 0", "SPOILERS_SET 0",
                         "FLAPS_SET 3072", "LEVERS 0 0 0", "FLAPS_SET 0", "SPOILERS_SET 0", "LANDING_LIGHTS_SET 0",
                         "TAXI_LIGHTS_SET 1", "STROBES_SET 0"}));
    EXPECT_NE(log().find("DLH31    landed"), std::string::npos) << log();
}

// The approach down to 250 ft above the field, then a climb of about 1500 ft/min away.
FlightPath lf_goAround()
{
    const double metres = 6.4 * 1852 - 2000;
    LatLon from = lf_touchdownPoint();
    motion::lf_moveBy(from.lat, from.lon, runwayHeadingDeg + 180, 6.4 * 1852);
    FlightPath path(from, runwayHeadingDeg, fieldFt + 2100);
    path.leg(runwayHeadingDeg, 400, 140, fieldFt + 2050)
        .leg(runwayHeadingDeg, metres - 400, 140, fieldFt + 250)
        .leg(runwayHeadingDeg, 2000, 150, fieldFt + 700)
        .leg(runwayHeadingDeg, 5000, 170, fieldFt + 2600)
        .leg(runwayHeadingDeg, 3000, 180, fieldFt + 3000);
    return path;
}

TEST_F(Flight, AGoAround)
{
    addFlight("3c4b41", "DLH41", "A320", lf_goAround());
    bool approached = false;
    runFlights(lf_goAround().seconds() + 35, {0x3c4b41}, [&](double, nlohmann::json&) {
        if (const Act* a = act(0x3c4b41))
            approached = approached || a->approachMode;
        return true;
    });
    expectMotionPasses(false);

    EXPECT_TRUE(approached);
    const std::uint32_t id = objectOfHex[0x3c4b41];
    const std::vector<std::string> events = eventsOf(id);
    // In the approach configuration, then full throttle, the gear and the flaps up.
    EXPECT_TRUE(inOrder(events, {"THROTTLE_SET 4914", "FLAPS_SET 16383", "GEAR_SET 1", "THROTTLE_SET 16383",
                                 "GEAR_SET 0", "FLAPS_SET 0"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "SPOILERS_SET 16383"), 0);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("LEVERS", 0) == 0; }),
              0);
    if (const Act* a = act(0x3c4b41)) {
        EXPECT_TRUE(a->goAround);
        EXPECT_FALSE(a->onGround);
    }
}

// Down, 400 m of roll at 120 kt and off again, climbing away.
FlightPath lf_touchAndGo()
{
    FlightPath path = lf_approach();
    path.liftTo(0, 0)
        .leg(runwayHeadingDeg, 600, 130)
        .leg(runwayHeadingDeg, 500, 150)
        .liftTo(fieldFt + 25, 1500)
        .leg(runwayHeadingDeg, 2000, 160, fieldFt + 500)
        .leg(runwayHeadingDeg, 4000, 170, fieldFt + 1500);
    return path;
}

TEST_F(Flight, ATouchAndGoClimbsAwayWithSpoilersAndLeversIn)
{
    addFlight("3c4b51", "DLH51", "A320", lf_touchAndGo());
    runFlights(lf_touchAndGo().seconds() + 35, {0x3c4b51});
    expectMotionPasses();

    const std::uint32_t id = objectOfHex[0x3c4b51];
    const std::vector<std::string> events = eventsOf(id);
    // The lever block comes before the events of its tick (they wait for the next frame).
    EXPECT_TRUE(inOrder(events, {"LEVERS 100 100 100", "SPOILERS_SET 16383", "LEVERS 0 0 0", "SPOILERS_SET 0",
                                 "FLAPS_SET 3072", "LANDING_LIGHTS_SET 1", "THROTTLE_SET 16383"}));
    // Whatever came last: spoilers and levers in for the climb.
    const auto lastOf = [&](const std::string& prefix) {
        const auto it = std::find_if(events.rbegin(), events.rend(),
                                     [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        return it == events.rend() ? std::string() : *it;
    };
    EXPECT_EQ(lastOf("SPOILERS_SET"), "SPOILERS_SET 0");
    EXPECT_EQ(lastOf("LEVERS"), "LEVERS 0 0 0");
    if (const Act* a = act(0x3c4b51)) {
        EXPECT_FALSE(a->touchdownRecovery);
        EXPECT_EQ(a->flareStage, 0);
        EXPECT_FALSE(a->landingRoll);
        EXPECT_FALSE(a->onGround);
    }
    const auto o = sim->aiObject(id);
    ASSERT_TRUE(o);
    EXPECT_GT(o->altitude, fieldFt + 500) << "it climbed away";
}

// On a spot for a minute (created there, not in the air), then off at 38 kt: the service reports a helicopter
// airborne only once it is faster than 35 kt and more than 120 ft up, so its
// first airborne report lies 130 ft above the spot. It lifts off from the spot
// below the 43 kt of a take-off roll; it does not slide along the ground.
TEST_F(Flight, AHelicopterLiftsOffWhereItStands)
{
    LatLon pad = taxiArea;
    motion::lf_moveBy(pad.lat, pad.lon, 270, 400);
    FlightPath path(pad, 45);
    path.stay(60)
        .leg(45, 5, 38, fieldFt + 130)
        .leg(45, 600, 40, fieldFt + 400)
        .leg(45, 2000, 100, fieldFt + 1200)
        .leg(45, 3000, 110, fieldFt + 1500);
    addFlight("3c4b61", "CHX61", "EC45", path);
    runFlights(path.seconds() + 35, {0x3c4b61});
    expectMotionPasses(false);

    const std::uint32_t id = objectOfHex[0x3c4b61];
    std::optional<motion::Pose> off;
    for (const motion::Pose& p : motion::gf_readStateLog(sim->stateLog()))
        if (p.object == id && !off && p.altitude - p.ground.value_or(0) - p.cg > 0.05 && p.cg > 0)
            off = p;
    ASSERT_TRUE(off) << "it never lifted off";
    EXPECT_LT(motion::lf_metres(pad.lat, pad.lon, off->lat, off->lon), 30) << "slid along the ground first";
    const std::vector<std::string> events = eventsOf(id);
    for (const char* none : {"FLAPS_SET", "GEAR_SET", "SPOILERS_SET", "LEVERS"})
        EXPECT_EQ(std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(none, 0) == 0; }),
                  0)
            << none;
    // Full power from the start, on the ground too.
    EXPECT_TRUE(std::all_of(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("THROTTLE_SET", 0) != 0 || e == "THROTTLE_SET 16383";
    }));
    EXPECT_TRUE(inOrder(events, {"THROTTLE_SET 16383", "LANDING_LIGHTS_SET 1"}));
}

} // namespace
} // namespace apv::test
