// The motion checker's airborne rules on made-up state logs: a clean take-off
// and a clean landing pass; each fault is found by its rule: a nose that jumps,
// a lift-off without a rotation or below the rotation speed, a climb or a bank
// beyond the category's rates, a landing without its flare stages, one that
// sinks into the ground, and a roll-out that turns off fast. A frame that
// carries the ticks of frames before it that showed none (apva's ticks follow
// the wall clock) passes at the limit rates, and an over-rate through it fails.
#include "motion_check/local_frame.h"
#include "motion_check/motion_checker.h"
#include "failed_rules.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace apv::motion;

namespace {

constexpr double fps = 25;       // 4 engine ticks a frame
constexpr int ticksPerFrame = 4;
constexpr double groundFt = 364;
constexpr double cgFt = 9;

// An aircraft moved tick by tick; every fourth tick becomes a state log line.
struct Fly {
    double lat = 50.0, lon = 8.5;
    double height = 0; // of the centre of gravity above its rest height
    double heading = 70, knots = 0, pitch = 1, bank = 0;
    int tick = 0;
    int frame = 0;
    int unshown = 0; // frame ends whose ticks the next frame carries
    std::vector<std::string> lines;

    void show()
    {
        lines.push_back(fmt::format(
            "frame={} object=100 title=\"x\" atc=\"DLH4AB\" lat={:.7f} lon={:.7f} alt={:.1f} pitch={:.2f} "
            "bank={:.2f} heading={:.3f} vs=0.0 airspeed={:.1f} ground={:.1f} cg={:.1f}",
            ++frame, lat, lon, groundFt + cgFt + height, pitch, bank, heading, knots, groundFt, cgFt));
    }
    // Frames that show no tick, as when apva's wall clock stalls; the ticks come in the frame after them.
    void stall(int frames)
    {
        for (int i = 0; i < frames; ++i)
            show();
        unshown = frames;
    }

    // n ticks, change() each tick before the move.
    void run(int n, const std::function<void(Fly&)>& change = nullptr)
    {
        for (int i = 0; i < n; ++i) {
            if (change)
                change(*this);
            lf_moveBy(lat, lon, heading, knots * 1852 / 3600 / 100);
            ++tick;
            if (tick % ticksPerFrame == 0 && unshown > 0)
                --unshown;
            else if (tick % ticksPerFrame == 0)
                show();
        }
    }
    // In the air at 250 kt, banking at rate a tick, with frames showing no tick half way.
    void banksAfterAStall(int frames, double rate)
    {
        height = 3000;
        knots = 250;
        run(200, [&](Fly& f) { f.bank -= rate; });
        stall(frames);
        run(200, [&](Fly& f) { f.bank -= rate; });
    }
    // Lined up, then a roll to the speed, a rotation of 200 ticks to -6 degrees and a climb.
    void takeOff(double rotateAt = 150, int rotationTicks = 200, double climbPerTick = 0.5)
    {
        run(100);
        run(static_cast<int>(rotateAt / 0.1), [](Fly& f) { f.knots += 0.1; });
        const double step = (-6 - pitch) / rotationTicks;
        run(rotationTicks, [&](Fly& f) { f.pitch += step; });
        run(1000, [&](Fly& f) {
            f.pitch = std::max(f.pitch - 0.03, -15.0);
            f.height += climbPerTick;
        });
    }
    // From 60 ft down at 0.15 ft a tick, the flare stages, the touchdown and a roll-out to 20 kt, then a turn off.
    void land(bool flare = true, double sinkBelow = 0, double turnOffKnots = 20)
    {
        height = 60;
        knots = 140;
        pitch = -2;
        run(200, [](Fly& f) { f.height -= 0.15; }); // to 30 ft
        const struct { double to, sink; } stages[] = {{20, 0.1}, {10, 0.075}, {3, 0.05}, {-sinkBelow, 0.025}};
        for (const auto& s : stages)
            while (height > s.to)
                run(1, [&](Fly& f) {
                    f.height = std::max(f.height - (flare ? s.sink : 0.15), s.to);
                    f.pitch = std::max(f.pitch - 0.005, -4.0);
                });
        height = 0;
        run(350, [](Fly& f) { f.pitch = std::min(f.pitch + 0.015, 1.0); });
        run(3000, [&](Fly& f) { f.knots = std::max(f.knots - 0.05, turnOffKnots); });
        run(200, [](Fly& f) { f.heading += 0.2; });
    }
};

struct FlightCase {
    const char* name;
    std::function<void(Fly&)> fly;
    std::vector<std::string> failedRules;
};
void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }

class FlightRule : public ::testing::TestWithParam<FlightCase> {};

TEST_P(FlightRule, FindsItsFault)
{
    const FlightCase& c = GetParam();
    Fly f;
    c.fly(f);
    Aircraft a;
    a.atcId = "DLH4AB";
    a.flight = Flight{};
    Rules rules;
    rules.framesPerSecond = fps;
    rules.groundAltitudeFt = groundFt;
    const Report r = gf_checkMotion(gf_readStateLog(f.lines), {a}, rules);
    EXPECT_EQ(lf_rulesOf(r), c.failedRules) << r.text();
}

INSTANTIATE_TEST_SUITE_P(
    Flights, FlightRule,
    ::testing::Values(
        FlightCase{"ACleanTakeOff", [](Fly& f) { f.takeOff(); }, {}},
        FlightCase{"ACleanLanding", [](Fly& f) { f.land(); }, {}},
        FlightCase{"TheNoseJumpsToTheRotationPitch", [](Fly& f) { f.takeOff(150, 1); }, {"take-off", "pitch"}},
        FlightCase{"LiftedOffWithoutARotation",
                   [](Fly& f) {
                       f.run(100);
                       f.run(1500, [](Fly& x) { x.knots += 0.1; });
                       f.run(500, [](Fly& x) { x.height += 0.3; });
                   },
                   {"take-off"}},
        // A whole run's ticks keep no exact pace with the simulator's frames.
        FlightCase{"ARotationAFewTicksLongerAsAWholeRunShowsIt", [](Fly& f) { f.takeOff(150, 209); }, {}},
        FlightCase{"ARotationCutShort", [](Fly& f) { f.takeOff(150, 170); }, {"take-off"}},
        FlightCase{"RotatedBelowTheGateAndLiftedOffSlow", [](Fly& f) { f.takeOff(30); }, {"take-off"}},
        FlightCase{"ClimbsFasterThanTheCategory", [](Fly& f) { f.takeOff(150, 200, 1.0); }, {"climb"}},
        FlightCase{"BanksBeyondItsLimit",
                   [](Fly& f) {
                       f.height = 3000;
                       f.knots = 250;
                       f.run(4000, [](Fly& x) { x.bank = std::max(x.bank - 0.02, -35.0); });
                   },
                   {"bank"}},
        FlightCase{"BanksTooFast",
                   [](Fly& f) {
                       f.height = 3000;
                       f.knots = 250;
                       f.run(400, [](Fly& x) { x.bank = std::max(x.bank - 0.05, -20.0); });
                   },
                   {"bank"}},
        // A frame that carries the ticks of the frames before it, which showed none.
        FlightCase{"ABankAtItsLimitThroughAFrameCarryingTheTicksOfOneBefore",
                   [](Fly& f) { f.banksAfterAStall(1, 0.02); }, {}},
        FlightCase{"ABankTooFastThroughAFrameCarryingTheTicksOfOneBefore",
                   [](Fly& f) { f.banksAfterAStall(1, 0.03); }, {"bank"}},
        FlightCase{"ANoseAtItsLimitThroughAFrameCarryingTheTicksOfTwoBefore",
                   [](Fly& f) {
                       f.height = 3000;
                       f.knots = 250;
                       f.run(200, [](Fly& x) { x.pitch -= 0.0075; });
                       f.stall(2);
                       f.run(200, [](Fly& x) { x.pitch -= 0.0075; });
                   },
                   {}},
        FlightCase{"AClimbAtItsLimitThroughAFrameCarryingTheTicksOfTwoBefore",
                   [](Fly& f) {
                       f.height = 3000;
                       f.knots = 250;
                       f.run(400, [](Fly& x) { x.height += 0.6; });
                       f.stall(2);
                       f.run(400, [](Fly& x) { x.height += 0.6; });
                   },
                   {}},
        FlightCase{"AClimbTooFastThroughAFrameCarryingTheTicksOfTwoBefore",
                   [](Fly& f) {
                       f.height = 3000;
                       f.knots = 250;
                       f.run(400, [](Fly& x) { x.height += 0.6; });
                       f.stall(2);
                       f.run(400, [](Fly& x) { x.height += 0.7; });
                   },
                   {"climb"}},
        FlightCase{"LandsWithoutItsFlare", [](Fly& f) { f.land(false); }, {"flare"}},
        FlightCase{"SinksIntoTheGround", [](Fly& f) { f.land(true, 3); }, {"touchdown"}},
        FlightCase{"TurnsOffTheRunwayFast", [](Fly& f) { f.land(true, 0, 60); }, {"roll-out"}}));

} // namespace
