#pragma once
// Take-offs, flights and landings through the stand-ins, held to the motion
// checker with the airborne rules: paths with altitudes and vertical rates, a
// runway north-east of the user aircraft, each aircraft's flight values from
// its category's tables, and the events the simulator received in order.
#include "engine/performance.h"
#include "motion_scenario.h"
#include "refdata/dbase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apv::test {

// Runway 07 about 1.3 km north of the user aircraft: its threshold and heading.
inline const LatLon runwayStart = [] {
    LatLon p = taxiArea;
    motion::lf_moveBy(p.lat, p.lon, 90, 300);
    return p;
}();
inline constexpr double runwayHeadingDeg = 70;

// A path of the live-traffic stand-in with altitudes: legs whose speed and
// altitude change evenly from the last point's to their own (0 ft: on the
// ground), the vertical rate of each leg at its end point.
class FlightPath {
public:
    FlightPath(LatLon start, double headingDeg, double altitudeFt = 0)
        : lat_(start.lat), lon_(start.lon), alt_(altitudeFt), heading_(headingDeg)
    {
    }
    FlightPath& stay(double seconds)
    {
        gs_ = 0;
        vs_ = 0;
        add();
        t_ += seconds;
        add();
        return *this;
    }
    // Along the bearing for the metres, the speed reaching knots and the altitude toAltitudeFt at its end.
    FlightPath& leg(double bearingDeg, double metres, double knots, double toAltitudeFt = 0)
    {
        if (path_.empty())
            add();
        const double seconds = metres / ((gs_ + knots) / 2 * 1852 / 3600);
        motion::lf_moveBy(lat_, lon_, bearingDeg, metres);
        vs_ = (alt_ > 0 && toAltitudeFt > 0) ? (toAltitudeFt - alt_) / seconds * 60 : 0;
        t_ += seconds;
        gs_ = knots;
        alt_ = toAltitudeFt;
        heading_ = bearingDeg;
        add();
        return *this;
    }
    // Off the ground (or onto it: 0 ft) where it is, a hundredth of a second later.
    FlightPath& liftTo(double altitudeFt, double verticalRate)
    {
        t_ += 0.01;
        alt_ = altitudeFt;
        vs_ = verticalRate;
        add();
        return *this;
    }
    double seconds() const { return t_; }
    std::vector<standin::PathPoint> points() const { return path_; }

private:
    void add()
    {
        standin::PathPoint p;
        p.t = t_;
        p.lat = lat_;
        p.lon = lon_;
        p.alt = alt_;
        p.gs = gs_;
        p.track = heading_;
        p.vs = vs_;
        path_.push_back(p);
    }
    double lat_, lon_, alt_, heading_;
    double gs_ = 0, vs_ = 0, t_ = 0;
    std::vector<standin::PathPoint> path_;
};

class FlightScenario : public MotionScenario {
protected:
    void SetUp() override
    {
        MotionScenario::SetUp();
        validTypes.insert("EC45");
        rotorcraftTypes.insert("EC45");
        halfWingspans["EC45"] = 0.0029;
    }

    void addFlight(const std::string& hex, const std::string& callsign, const std::string& type,
                   const FlightPath& path)
    {
        addAircraft(hex, callsign, path.points(), type, halfWingspans[type]);
    }

    // The checker's flight values of an act, from its category's tables and its own pitches.
    static motion::Flight flightOf(const Act& a)
    {
        const int c = a.category;
        motion::Flight f;
        f.maxBankDeg = gf_byCategory(maxBankByCategory, c) * radToDeg;
        f.maxBankRate = gf_byCategory(maxBankRateByCategory, c) * radToDeg;
        f.maxPitchRate = gf_byCategory(maxPitchRateByCategory, c) * radToDeg;
        f.takeOffPitchRate =
            std::max(std::fabs(a.rotationPitch - a.staticPitch) / a.rotationSteps,
                     std::fabs(a.climbPitch - a.rotationPitch) / a.climbPitchSteps) * radToDeg;
        // From a steep descent's pitch to the flare's and on to the rest pitch.
        f.landingPitchRate =
            (4 + 2 + std::fabs(a.staticPitch) * radToDeg) / std::min(a.flareSteps, a.touchdownSteps);
        f.maxClimb = a.maxAltitudeRate;
        f.rotationGateKnots = c == Rotorcraft ? 0 : 43;
        f.liftOffKnots = gf_byCategory(rotationSpeedByCategory, c);
        f.rotationTicks = a.rotationSteps;
        f.climbOutTicks = a.climbPitchSteps + 100;
        return f;
    }
    // Runs the scenario; while the acts of the hex ids are in the simulator
    // their flight values and objects are noted for the checks afterwards.
    void runFlights(double scenarioSeconds, const std::vector<std::uint32_t>& hexIds,
                    const std::function<bool(double, nlohmann::json&)>& edit = nullptr)
    {
        run(scenarioSeconds, [&](double t, nlohmann::json& lines) {
            for (std::uint32_t hexId : hexIds)
                if (const Act* a = act(hexId); a != nullptr && a->simState == SimState::InSim) {
                    aircraft[a->callsign].flight = flightOf(*a);
                    objectOfHex[hexId] = a->objectId;
                }
            return !edit || edit(t, lines);
        });
    }
    std::map<std::uint32_t, std::uint32_t> objectOfHex;

    // The events the simulator received for the act's object, without their frames.
    std::vector<std::string> eventsOf(std::uint32_t objectId) const
    {
        std::vector<std::string> out;
        if (const auto o = sim->aiObject(objectId))
            for (const std::string& line : o->history)
                out.push_back(line.substr(line.find(' ') + 1));
        return out;
    }
    // The frames in which the simulator received the event (as "NAME value").
    std::vector<std::uint64_t> framesOf(std::uint32_t objectId, const std::string& event) const
    {
        std::vector<std::uint64_t> frames;
        if (const auto o = sim->aiObject(objectId))
            for (const std::string& line : o->history) {
                const std::size_t blank = line.find(' ');
                if (line.substr(blank + 1) == event)
                    frames.push_back(std::stoull(line.substr(0, blank)));
            }
        return frames;
    }
    // The wanted events appear in this order among all (others may come between).
    static ::testing::AssertionResult inOrder(const std::vector<std::string>& all,
                                              const std::vector<std::string>& wanted)
    {
        std::size_t i = 0;
        for (const std::string& e : all)
            if (i < wanted.size() && e == wanted[i])
                ++i;
        if (i == wanted.size())
            return ::testing::AssertionSuccess();
        std::string got;
        for (const std::string& e : all)
            got += "\n  " + e;
        return ::testing::AssertionFailure() << "\"" << wanted[i] << "\" (wanted #" << i << ") not in order among:" << got;
    }
    // The first frame of the object's state log at or above the height above the ground.
    std::uint64_t firstFrameAbove(std::uint32_t objectId, double heightFt) const
    {
        for (const motion::Pose& p : motion::gf_readStateLog(sim->stateLog()))
            if (p.object == objectId && p.altitude - p.ground.value_or(0) >= heightFt)
                return p.frame;
        return 0;
    }
};

} // namespace apv::test
