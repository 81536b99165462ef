// The airborne rules of the motion checker: climb, pitch and bank within the
// rates of the aircraft's category; the take-off in the order roll, rotation,
// lift-off at its speeds; the flare in its stages; the touchdown on the ground
// the simulator reports; the roll-out ending at taxi speed. Heights are those
// of the centre of gravity above its rest height over the reported ground.
#include "motion_check/flight_rules.h"

#include "motion_check/local_frame.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace apv::motion {

namespace {

constexpr double ticksPerSecond = 100;
constexpr double restFeet = 0.3;        // at rest on the ground within this
constexpr double rateTolerance = 1.1;   // measured rates may exceed their limit by a tenth
constexpr double pitchRoundingDeg = 0.01; // the state log's pitch and bank
constexpr double altitudeRoundingFt = 0.1;
constexpr double windowTicks = 25;      // pitch and bank rates are measured over at least this
constexpr double climbWindowTicks = 100;
constexpr double lowFeet = 60;          // below this the flare and the touchdown set the pitch
constexpr double noseUpDeg = 0.05;      // a rotation has begun
constexpr double liftOffFeet = 0.05;    // off the ground, as far as the log's tenths of a foot show
constexpr double speedWindowTicks = 50;
constexpr double gateMarginKnots = 5;
constexpr double liftOffMarginKnots = 10;
constexpr double vacatedDeg = 15;
constexpr double flattestFlareDeg = -4;
constexpr double sinkDeepestFeet = -1;  // the touchdown is seen within a report of the simulator
constexpr double flareTolerance = 0.2;
// apva's 10 ms ticks follow the wall clock, set anew at each simulator second,
// and keep no exact pace with the frames: the rotation's length may differ by this share.
constexpr double rotationTolerance = 0.05;
// For the same reason a frame may show none of an aircraft's ticks and the next
// one those ticks too: in the air, where every tick moves it, a pose the very
// same as the frame's before shows that no tick came; a rate is measured from
// the first of those frames.

struct Band {
    double top, bottom; // feet above the rest height
    double sink;        // feet per tick
};
// Inside each flare stage, clear of where the simulator's heights (every 20 ticks) let it begin late.
constexpr Band flareBands[] = {{26, 21, 0.1}, {18, 12, 0.075}, {8, 4, 0.05}, {1.9, 0.6, 0.025}};
constexpr double flareFromFeet = 30;

using Track = std::vector<const Pose*>;

struct Checker {
    const Track& t;
    const Aircraft& a;
    const Flight& f;
    const Rules& rules;
    std::vector<Failure>& failures;
    double ticksPerFrame;
    std::vector<int> limitKind; // per pose: 0 air, 1 take-off, 2 landing or ground

    void fail(const Pose& p, const std::string& rule, std::string detail)
    {
        failures.push_back({a.atcId, p.frame, rule, std::move(detail), p.lat, p.lon});
    }
    double height(const Pose& p) const { return p.altitude - p.ground.value_or(rules.groundAltitudeFt) - p.cg; }
    bool airborne(const Pose& p) const { return height(p) > restFeet; }
    double ticks(std::size_t i, std::size_t j) const
    {
        return static_cast<double>(t[j]->frame - t[i]->frame) * ticksPerFrame;
    }
    // Ground speed over the half second up to pose i.
    double knots(std::size_t i) const
    {
        std::size_t j = i;
        while (j > 0 && ticks(j, i) < speedWindowTicks)
            --j;
        if (j == i)
            return 0;
        const double seconds = ticks(j, i) / ticksPerSecond;
        return lf_metres(t[j]->lat, t[j]->lon, t[i]->lat, t[i]->lon) / seconds * 3600 / 1852;
    }
    // The first pose at least ticks after i; t.size() when none.
    std::size_t after(std::size_t i, double span) const
    {
        std::size_t j = i + 1;
        while (j < t.size() && ticks(i, j) < span)
            ++j;
        return j;
    }
    double pitchLimit(std::size_t i) const
    {
        switch (limitKind[i]) {
        case 1: return f.takeOffPitchRate;
        case 2: return std::max(f.landingPitchRate, f.maxPitchRate);
        default: return f.maxPitchRate;
        }
    }

    void markTakeOff(std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < t.size() && i <= to; ++i)
            limitKind[i] = 1;
    }

    void checkTakeOff(std::size_t liftOff)
    {
        // Back from the lift-off over the nose-up steps on the ground: the rotation.
        std::size_t r = liftOff - 1;
        while (r > 0 && !airborne(*t[r - 1]) && t[r - 1]->pitch > t[r]->pitch + 1e-9)
            --r;
        // The first foot gained is seen late at a tenth of the climb: the lift-off is the first frame off its rest.
        while (liftOff > r + 1 && height(*t[liftOff - 1]) > liftOffFeet)
            --liftOff;
        const Pose& lift = *t[liftOff];
        const std::size_t end = after(liftOff, f.climbOutTicks);
        markTakeOff(r, end);
        const double rest = r > 0 ? t[r - 1]->pitch : t[r]->pitch;
        if (rest - t[liftOff - 1]->pitch < noseUpDeg) {
            fail(lift, "take-off", "lifted off without a rotation on the runway");
            return;
        }
        const double rotateKnots = knots(r);
        if (rotateKnots < f.rotationGateKnots - gateMarginKnots)
            fail(*t[r], "take-off",
                 fmt::format("rotation began at {:.0f} kt (not below {:.0f} kt)", rotateKnots, f.rotationGateKnots));
        bool rolled = f.rotationGateKnots == 0;
        for (std::size_t i = 0; i < r && !rolled; ++i)
            rolled = !airborne(*t[i]) && knots(i) > 5;
        if (!rolled)
            fail(*t[r], "take-off", "rotation began without a take-off roll");
        // The rotation's first nose-up step lies between the poses r - 1 and r.
        const double rotation = r > 0 ? ticks(r - 1, liftOff) : ticks(r, liftOff);
        if (std::fabs(rotation - f.rotationTicks) > 2 * ticksPerFrame + rotationTolerance * f.rotationTicks)
            fail(lift, "take-off",
                 fmt::format("lifted off {:.0f} ticks after the rotation began (to be {:.0f})", rotation,
                             f.rotationTicks));
        const double liftKnots = knots(liftOff);
        if (f.liftOffKnots > 0 && liftKnots < f.liftOffKnots - liftOffMarginKnots)
            fail(lift, "take-off",
                 fmt::format("lifted off at {:.0f} kt (rotation speed {:.0f} kt)", liftKnots, f.liftOffKnots));
    }

    void checkLanding(std::size_t down)
    {
        // Back over the descent to where it was last above the flare.
        std::size_t top = down;
        while (top > 0 && airborne(*t[top - 1]) && height(*t[top - 1]) <= lowFeet)
            --top;
        for (std::size_t i = top; i < t.size(); ++i) {
            if (i > down && airborne(*t[i]))
                break;
            if (limitKind[i] == 0)
                limitKind[i] = 2;
        }
        const Pose& touch = *t[down];
        const bool fromAbove = height(*t[top]) > flareFromFeet;
        if (fromAbove) {
            for (const Band& b : flareBands) {
                std::size_t first = t.size(), last = t.size();
                for (std::size_t i = top; i < down; ++i) {
                    const double h = height(*t[i]);
                    if (h <= b.top && h >= b.bottom) {
                        if (first == t.size())
                            first = i;
                        last = i;
                    }
                }
                if (first == t.size() || ticks(first, last) < 4 * ticksPerFrame) {
                    fail(touch, "flare",
                         fmt::format("passed {:.1f} to {:.1f} ft above its rest height in no time", b.top, b.bottom));
                    continue;
                }
                const double sink = (height(*t[first]) - height(*t[last])) / ticks(first, last);
                if (std::fabs(sink - b.sink) > flareTolerance * b.sink + altitudeRoundingFt / ticks(first, last))
                    fail(*t[last], "flare",
                         fmt::format("sank {:.3f} ft a tick between {:.1f} and {:.1f} ft (the stage's {:.3f})", sink,
                                     b.top, b.bottom, b.sink));
            }
            for (std::size_t i = top; i < down; ++i)
                if (height(*t[i]) <= flareFromFeet && t[i]->pitch < flattestFlareDeg - pitchRoundingDeg) {
                    fail(*t[i], "flare", fmt::format("nose at {:.2f} deg, above -4 deg", t[i]->pitch));
                    break;
                }
        }
        // On the ground the simulator reports: not sunk into it, and resting on it a second later.
        const std::size_t settled = after(down, ticksPerSecond);
        double deepest = height(touch);
        bool again = false;
        for (std::size_t i = down; i < t.size() && i <= settled; ++i) {
            deepest = std::min(deepest, height(*t[i]));
            again = again || (i > down && airborne(*t[i]));
        }
        if (deepest < sinkDeepestFeet)
            fail(touch, "touchdown", fmt::format("sank {:.1f} ft below its rest height on the ground", -deepest));
        if (!again && settled < t.size() && std::fabs(height(*t[settled])) > restFeet)
            fail(*t[settled], "touchdown",
                 fmt::format("{:.1f} ft off its rest height a second after the touchdown (ground {:.1f} ft)",
                             height(*t[settled]), t[settled]->ground.value_or(rules.groundAltitudeFt)));
        // The roll-out ends where the nose leaves the runway heading.
        const double runway = touch.heading;
        for (std::size_t i = down + 1; i < t.size(); ++i) {
            if (airborne(*t[i]))
                return; // a touch-and-go
            if (std::fabs(lf_fold180(t[i]->heading - runway)) >= vacatedDeg) {
                const double v = knots(i);
                if (v > f.taxiKnots)
                    fail(*t[i], "roll-out", fmt::format("left the runway heading at {:.0f} kt", v));
                return;
            }
        }
    }

    static bool lf_samePose(const Pose& a, const Pose& b)
    {
        return a.lat == b.lat && a.lon == b.lon && a.altitude == b.altitude && a.heading == b.heading &&
               a.pitch == b.pitch && a.bank == b.bank;
    }
    // The first frame whose time the ticks shown at pose i may belong to.
    std::size_t tickedFrom(std::size_t i) const
    {
        std::size_t s = i;
        while (s > 0 && airborne(*t[i]) && airborne(*t[s - 1]) && lf_samePose(*t[s - 1], *t[i]))
            --s;
        return s;
    }

    void checkRates()
    {
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            const std::size_t j = after(i, windowTicks);
            if (j >= t.size())
                break;
            const std::size_t from = tickedFrom(i);
            const double n = ticks(from, j);
            double limit = 0;
            bool allAirborne = true;
            for (std::size_t k = i; k <= j; ++k) {
                limit = std::max(limit, pitchLimit(k));
                allAirborne = allAirborne && airborne(*t[k]);
            }
            const double pitchRate = std::fabs(t[j]->pitch - t[i]->pitch) / n;
            if (pitchRate > limit * rateTolerance + pitchRoundingDeg / n)
                fail(*t[j], "pitch",
                     fmt::format("nose moved {:.4f} deg a tick over {:.0f} ticks (at most {:.4f})", pitchRate, n,
                                 limit));
            if (!allAirborne)
                continue;
            const double bankRate = std::fabs(t[j]->bank - t[i]->bank) / n;
            if (bankRate > f.maxBankRate * rateTolerance + pitchRoundingDeg / n)
                fail(*t[j], "bank",
                     fmt::format("banked {:.4f} deg a tick over {:.0f} ticks (at most {:.4f})", bankRate, n,
                                 f.maxBankRate));
            if (std::fabs(t[j]->bank) > f.maxBankDeg + 0.5)
                fail(*t[j], "bank", fmt::format("bank of {:.1f} deg (at most {:.0f})", t[j]->bank, f.maxBankDeg));
            const std::size_t c = after(i, climbWindowTicks);
            if (c < t.size() && airborne(*t[c])) {
                const double m = ticks(from, c);
                const double climb = (t[c]->altitude - t[i]->altitude) / m;
                if (climb > f.maxClimb * 1.05 + altitudeRoundingFt / m)
                    fail(*t[c], "climb",
                         fmt::format("climbed {:.3f} ft a tick over {:.0f} ticks (at most {:.3f})", climb, m,
                                     f.maxClimb));
            }
        }
    }

    void run()
    {
        limitKind.assign(t.size(), 0);
        for (std::size_t i = 1; i < t.size(); ++i) {
            const bool was = airborne(*t[i - 1]);
            const bool is = airborne(*t[i]);
            if (!was && is && std::fabs(height(*t[i - 1])) <= restFeet)
                checkTakeOff(i);
            else if (was && !is)
                checkLanding(i);
        }
        // On the ground outside a take-off the nose moves only in the touchdown's recovery.
        for (std::size_t i = 0; i < t.size(); ++i)
            if (limitKind[i] == 0 && (!airborne(*t[i]) || height(*t[i]) <= lowFeet))
                limitKind[i] = 2;
        checkRates();
    }
};

} // namespace

void gf_checkFlight(const std::vector<const Pose*>& track, const Aircraft& aircraft, const Rules& rules,
                    std::vector<Failure>& failures)
{
    if (!aircraft.flight || track.size() < 2)
        return;
    Checker c{track, aircraft, *aircraft.flight, rules, failures, ticksPerSecond / rules.framesPerSecond, {}};
    c.run();
}

} // namespace apv::motion
