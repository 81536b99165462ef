#pragma once
// Acts and points for the motion tests: a Large aircraft in the simulator on
// the ground, points placed in metres north and east of an origin, and the
// engine's per-tick update run on the tick the test sets.
#include "engine/engine_tick.h"
#include "engine/traffic_apply.h"
#include "foundation/geodesy.h"
#include "records/aircraft.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "simlink/queues.h"

#include <cmath>

namespace apv::test {

inline constexpr LatLon motionOrigin{50.0, 8.5};
inline constexpr double halfSpanA320Nm = 17.0 / 1852;

// A point north and east of the origin, in metres.
inline TrackPoint lf_pointAt(double northM, double eastM, int dueTick, double groundSpeed = 10,
                             const LatLon& origin = motionOrigin)
{
    TrackPoint p;
    p.lat = origin.lat + northM / metresPerDegreeLat;
    p.lon = origin.lon + eastM / (metresPerDegreeLat * std::cos(origin.lat * degToRad));
    p.groundSpeed = groundSpeed;
    p.dueTick = dueTick;
    return p;
}

inline LatLon lf_latLon(const TrackPoint& p) { return {p.lat, p.lon}; }
inline double lf_metres(const LatLon& a, const LatLon& b) { return gf_distanceNm(a, b) * 1852; }
inline double lf_headingDeg(const Act& act) { return act.pose.heading * radToDeg; }

// In the simulator, on the ground at its first point, taxiing, with the
// Large tables' turn rate and push-back speed.
inline Act lf_groundAct(const TrackPoint& first, int category = Large, double headingDeg = 0)
{
    AircraftInfo info;
    info.hexId = 0x3c6444;
    info.type = "A320";
    info.callsign = "DLH4AB";
    info.halfSpan = halfSpanA320Nm;
    gf_setCategoryRates(info, category);
    Act act(std::move(info), first, 1700000000.0);
    act.simState = SimState::InSim;
    act.objectId = 40;
    act.onGround = true;
    act.phase = ActPhase::Taxi;
    act.previousPhase = ActPhase::Taxi;
    act.pose.latitude = first.lat;
    act.pose.longitude = first.lon;
    act.pose.heading = headingDeg * degToRad;
    return act;
}

// The tick's update of every act, n times, the tick counter running on.
inline void lf_runTicks(int n)
{
    for (int i = 0; i < n; ++i) {
        lf_updateActs();
        ++engineTicks;
    }
}

} // namespace apv::test
