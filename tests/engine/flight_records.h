#pragma once
// Acts for the take-off, flight and landing tests on a tick the test sets:
// the category's own tables without variation, airborne points, and the
// client events the act queued.
#include "engine/bearing.h"
#include "engine/performance.h"
#include "livetraffic/qnh.h"
#include "motion_records.h"
#include "parking/park_airports.h"
#include "simlink/ids.h"
#include "simlink/link_thread.h"

#include "support/kept_engine.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace apv::test {

inline constexpr int now = 1000;
inline constexpr double fieldFt = 364;

using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>; // event id, value

inline std::uint32_t lf_ev(EventId id) { return gf_id(id); }

inline Events lf_takeEvents()
{
    std::lock_guard lock(simConnectMutex);
    Events out;
    for (const ClientEvent& e : clientEventQueue)
        out.emplace_back(e.eventId, e.data);
    clientEventQueue.clear();
    return out;
}

inline bool lf_sent(const Events& events, EventId id, std::uint32_t value)
{
    return std::find(events.begin(), events.end(), std::pair{lf_ev(id), value}) != events.end();
}
inline bool lf_sentAny(const Events& events, EventId id)
{
    return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.first == lf_ev(id); });
}

// The category's tables as the act's own values (no variation).
inline void lf_tables(Act& a, int category)
{
    gf_setCategoryRates(a, category);
    a.rotationSteps = gf_byCategory(rotationStepsByCategory, category);
    a.climbPitchSteps = gf_byCategory(climbPitchStepsByCategory, category);
    a.flareSteps = gf_byCategory(flareStepsByCategory, category);
    a.touchdownSteps = gf_byCategory(touchdownStepsByCategory, category);
    a.rotationPitch = gf_byCategory(rotationPitchByCategory, category);
    a.climbPitch = gf_byCategory(climbPitchByCategory, category);
    a.staticPitch = 1 * degToRad;
    a.staticCgHeight = 9;
}

inline TrackPoint lf_air(double northM, int due, double gs, double altitude, double verticalRate)
{
    TrackPoint p = lf_pointAt(northM, 0, due, gs);
    p.airborne = true;
    p.altitude = altitude;
    p.verticalRate = verticalRate;
    p.airspeed = gs;
    return p;
}

// On the runway heading north, rolling for take-off at the speed.
inline Act lf_rolling(int category, double knots)
{
    Act a = lf_groundAct(lf_pointAt(0, 0, now, knots), category);
    lf_tables(a, category);
    a.takeOffRollStarted = true;
    a.pose.altitude = fieldFt + 9;
    a.pose.pitch = a.staticPitch;
    return a;
}

// In the air heading north at the altitude and height above the ground.
inline Act lf_flying(int category, double altitude, double heightAboveGround, double verticalRate = 0)
{
    Act a = lf_groundAct(lf_air(0, now, 140, altitude, verticalRate), category);
    lf_tables(a, category);
    a.onGround = false;
    a.phase = ActPhase::Airborne;
    a.pose.altitude = altitude;
    a.heightAboveGround = heightAboveGround;
    return a;
}

// A park airport at the motion origin, QNH 1013, no events queued, and a
// failing lever write (no simulator) that restarts nothing.
class FlightTest : public ::testing::Test {
    KeptEngine keptEngine_; // the engine's collections as the test found them
protected:
    void SetUp() override
    {
        engineTicks = now;
        currentQnh = 1013;
        parkAirport = Airport{"EDDF", "FRA", motionOrigin.lat, motionOrigin.lon, fieldFt};
        simLinkExit = [](ExitReason, int) {};
        lf_takeEvents();
    }
};

} // namespace apv::test
