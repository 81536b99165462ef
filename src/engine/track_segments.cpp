// The segments of a live aircraft's track: the next one started as its front
// point falls due, due ticks re-timed within the catch-up limits, points put
// in where the speed changes, and the track extended when the reports stop.
#include "engine/bearing.h"
#include "engine/flight_support.h"
#include "engine/motion_geometry.h"
#include "engine/removals.h"
#include "engine/track_timing.h"
#include "foundation/geodesy.h"
#include "parking/learning.h"
#include "records/aircraft.h"
#include "records/engine_ticks.h"

#include <algorithm>
#include <cmath>

namespace apv {

namespace {

constexpr double groundLookAheadSeconds = 3;
constexpr double airLookAheadSeconds = 8;
constexpr std::int64_t parkedLookAheadSeconds = 604800; // a week: a parked act stays
constexpr double speedChangeKnots = 5;
constexpr double speedChangeNm = 100.0 / metresPerNm;
constexpr double approachDescentFpm = -667;
constexpr double approachDescentFeetPerSecond = 10.005;
constexpr double takeOffClimbFpm = 1500;
constexpr double takeOffClimbFeetPerSecond = 25;

// A landing roll slows down in steps.
double lf_rollOutSpeed(double v)
{
    if (v >= 140)
        return 100;
    if (v >= 100)
        return 80;
    if (v >= 80)
        return 60;
    if (v >= 60)
        return 30;
    return 20;
}

// A take-off roll speeds up in steps, climbing at the last three.
double lf_takeOffRollSpeed(double v, double& verticalRate)
{
    if (v <= 30)
        return 40;
    if (v <= 60)
        return 80;
    if (v <= 100)
        return 110;
    if (v <= 140) {
        verticalRate = 600;
        return 150;
    }
    if (v <= 160) {
        verticalRate = 1200;
        return 170;
    }
    verticalRate = 2400;
    return 180;
}


} // namespace

void Act::advanceTrack()
{
    for (;;) {
        if (track.size() < 2) {
            if (checkHolding())
                continue;
            // The track has ended.
            if (phase != ActPhase::Parked)
                gf_learnSoftStand(*this, phase != ActPhase::Airborne);
            gf_removeAct(*this);
            return;
        }
        // In the air a stop is no target: the stationary points behind the front go.
        if (!onGround && category != Rotorcraft)
            while (track.size() >= 2 && track[1].stationary)
                track.erase(track.begin() + 1);
        // All of them may have gone (stationary ground reports kept while it was created in the air).
        if (track.size() < 2)
            continue;
        startSegment();
        return;
    }
}

void Act::startSegment()
{
    gf_clearCurve(*this);

    // Set-up below may insert and remove points: track[1] is read afresh each time.
    if (!track[1].stationary && gf_samePosition(track[1], track[0]))
        track[1].stationary = true;
    if (!track[1].stationary)
        segmentBearing = gf_bearingTo(track[0], gf_latLonOf(track[1]));
    if (onGround)
        startGroundSegment();
    else
        setAirborneSteps();

    const TrackPoint& n = track[1];
    if (n.stationary) {
        latStep = 0;
        lonStep = 0;
        if (!landingRoll && !takeOffRollStarted)
            gf_decayCatchUpLimits(*this);
    } else {
        const double t = std::max(static_cast<std::int64_t>(n.dueTick) - engineTicks, std::int64_t{minSegmentTicks});
        latStep = (n.lat - pose.latitude) / t;
        lonStep = gf_lonDifference(pose.longitude, n.lon) / t;
        if (onGround)
            updateOnGround();
        else
            updateAirborne();
    }
    track.pop_front();
}

void Act::setNextDueTick(std::int32_t ticks)
{
    track[1].dueTick = gf_clampDueTick(*this, static_cast<std::int64_t>(engineTicks) + ticks, track[1].dueTick);
}

void Act::extrapolateTrack(std::int32_t count)
{
    extrapolationCount = count;
    const TrackPoint& front = track.front();
    TrackPoint p = front;
    const double s = onGround ? groundLookAheadSeconds : airLookAheadSeconds;
    if (front.stationary || phase == ActPhase::Parked) {
        p.stationary = true;
        p.groundSpeed = 0;
    } else {
        double v = front.groundSpeed;
        bool moves = true;
        if (!onGround) {
            if (!approachMode)
                v = std::max(v * 95 / 100, 1.0);
            else if (count >= 4)
                v = std::max(v * 90 / 100, 1.0);
        } else if (landingRoll) {
            v = lf_rollOutSpeed(v);
            p.verticalRate = 0;
        } else if (takeOffRollStarted) {
            v = lf_takeOffRollSpeed(v, p.verticalRate);
        } else {
            p.stationary = true;
            v = 0;
            moves = false;
        }
        p.groundSpeed = v;
        if (moves && v > 0) {
            const LatLon ahead =
                gf_destinationPoint(gf_latLonOf(front), pose.heading, s * 100 * v * feetPerNm / ticksPerHour);
            p.lat = ahead.lat;
            p.lon = ahead.lon;
            p.stationary = gf_samePosition(p, front);
            bool climbs = false;
            if (approachMode && flareStage == 0) {
                p.verticalRate = approachDescentFpm;
                p.altitude = front.altitude - s * approachDescentFeetPerSecond;
                climbs = true;
            } else if (phase == ActPhase::TakeOff) {
                p.verticalRate = takeOffClimbFpm;
                p.altitude = front.altitude + s * takeOffClimbFeetPerSecond;
                climbs = true;
            }
            if (climbs) {
                p.airborne = p.altitude > 0;
                if (!p.airborne)
                    p.altitude = 0;
            }
        }
    }
    const std::int64_t ahead = phase == ActPhase::Parked ? parkedLookAheadSeconds : static_cast<std::int64_t>(s);
    p.dueTick = gf_clampTick(front.dueTick + ticksPerSecond * ahead);
    // A parked aircraft keeps its stand while it waits: only leaving it or
    // its removal frees it.
    if (phase == ActPhase::Parked)
        approachedStand = false;
    track.push_back(p);
}

double Act::currentSegmentSpeed() const
{
    const TrackPoint& f = track[0];
    const TrackPoint& n = track[1];
    if (f.groundSpeed == 0 && n.groundSpeed == 0) {
        const double ticks = std::max(static_cast<double>(n.dueTick) - f.dueTick, double{minSegmentTicks});
        return std::max(gf_distanceNm(f, n) * ticksPerHour / ticks, 1.0);
    }
    return (f.groundSpeed + n.groundSpeed) / 2;
}

void Act::checkSpeedChange()
{
    const TrackPoint& f = track[0];
    const TrackPoint& n = track[1];
    if ((f.groundSpeed > 0 || n.groundSpeed > 0) && std::fabs(f.groundSpeed - n.groundSpeed) > speedChangeKnots &&
        gf_distanceNm(f, n) >= speedChangeNm)
        insertSpeedChangePoint();
}

void Act::insertSpeedChangePoint()
{
    const TrackPoint& f = track[0];
    const TrackPoint& n = track[1];
    TrackPoint m = f;
    m.lat = (f.lat + n.lat) / 2;
    m.lon = gf_meanLongitude(f.lon, n.lon);
    m.dueTick = gf_clampTick((static_cast<std::int64_t>(f.dueTick) + n.dueTick) / 2);
    m.groundSpeed = (f.groundSpeed + n.groundSpeed) / 2;
    m.altitude = (f.altitude + n.altitude) / 2;
    m.airborne = m.altitude > 0;
    if (!m.airborne)
        m.altitude = 0;
    m.stationary = false;
    track.insert(track.begin() + 1, m);
}

} // namespace apv
