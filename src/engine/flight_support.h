#pragma once
// What the take-off, flight and landing code shares: the ticks left to the
// next target, the spoiler event, the per-category height of the approach
// configuration, and the curve of a leg (set up and cleared by the ground
// code too).
#include "engine/performance.h"
#include "engine/track_timing.h"
#include "parking/park_airports.h"
#include "records/aircraft.h"
#include "records/engine_ticks.h"
#include "simlink/ids.h"
#include "simlink/queues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace apv {

// The QNH at which reported vertical rates need no correction (hPa).
inline constexpr double steadyQnh = 1013;
// The gentlest descent of an approach (ft/min).
inline constexpr double leastDescentFpm = -601;

// Ticks until track[1] is due, at least the shortest segment.
inline double gf_ticksToNext(const Act& act)
{
    return static_cast<double>(
        std::max(static_cast<std::int64_t>(act.track[1].dueTick) - engineTicks, std::int64_t{minSegmentTicks}));
}

inline bool gf_curveSet(const BezierLeg& curve)
{
    return !std::isnan(curve.controlEast) && !std::isnan(curve.controlNorth);
}

inline void gf_clearCurve(Act& act)
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    act.curve.startTime = none;
    act.curve.endTime = none;
    act.curve.controlEast = none;
    act.curve.controlNorth = none;
    act.curveProgress = 0;
}

// The route text names the park airport: the records carry ICAO codes where
// the service knew the airport, its own (IATA) codes where not.
inline bool gf_isParkAirportCode(const std::string& code)
{
    return !code.empty() && (code == parkAirport.iata || code == parkAirport.code);
}

// SPOILERS_SET; a rotorcraft has none.
inline void gf_queueSpoilers(const Act& act, std::uint32_t value)
{
    if (act.category != Rotorcraft)
        gf_queueClientEvent({act.objectId, gf_id(EventId::SpoilersSet), value});
}

// The climb throttle; a rotorcraft keeps full power.
inline void gf_setClimbThrottle(Act& act, std::int32_t index) { act.setThrottle(act.category == Rotorcraft ? 4 : index); }
// Idle on the ground; a rotorcraft keeps full power there too.
inline void gf_setGroundIdleThrottle(Act& act) { gf_setClimbThrottle(act, 0); }

} // namespace apv
