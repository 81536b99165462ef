// The set-up of a ground segment: the stages of a push back, leaving a stand,
// speed-change points, curves round corners, the heading correction of a
// straight leg, the stand search at the end of a taxi, and the turn rate and
// timing of the segment.
#include "engine/bearing.h"
#include "engine/flight_support.h"
#include "engine/motion_geometry.h"
#include "engine/track_timing.h"
#include "foundation/bezier_leg.h"
#include "foundation/geodesy.h"
#include "parking/park_airports.h"
#include "records/aircraft.h"
#include "records/engine_ticks.h"
#include "simlink/ids.h"
#include "simlink/queues.h"

#include <algorithm>
#include <cmath>

namespace apv {

namespace {

constexpr double straightDeg = 3;
constexpr double sharpCornerDeg = 45;
constexpr double cornerSlowDownNm = 50.0 / metresPerNm;
constexpr double cornerSlowDownKnots = 43;
constexpr std::int32_t cornerSlowDownTicks = 600;
constexpr double widestCurveDeg = 160;
constexpr double headingCorrectionDeg = 3;
constexpr double wayInTurnShare = 0.8;
constexpr double standSearchKnots = 5;
constexpr double standSearchNm = 0.018898488120950324; // 35 m
constexpr double pushBackTurnDeg = 90;
constexpr double pullOutDeg = 90;
constexpr double pushBackDoneDistance = 900; // nm: no report is as far yet
constexpr std::int32_t wideTurnLimit = 2000;


void lf_queueEvent(const Act& act, EventId event, std::uint32_t value)
{
    gf_queueClientEvent({act.objectId, gf_id(event), value});
}

// A leg whose start lies in a stand or push back does not end in a stand search
// unless the aircraft was towed there.
bool lf_searchesStand(const Act& act)
{
    if (act.towed)
        return true;
    return act.previousPhase != ActPhase::Parked && act.previousPhase != ActPhase::PushBack &&
           act.previousPhase != ActPhase::PushBackDone;
}

// The nose is turned to the leg's bearing while the leg runs, unless a curve turns it.
void lf_setHeadingCorrection(Act& act)
{
    if (gf_curveSet(act.curve)) {
        act.headingCorrection = false;
        return;
    }
    act.headingErrorDeg = std::fabs(gf_foldAngle(act.segmentBearing - act.pose.heading)) * radToDeg;
    act.headingCorrection = act.headingErrorDeg > headingCorrectionDeg;
}

} // namespace

void Act::startGroundSegment()
{
    switch (phase) {
    case ActPhase::PushBack:
        --pushBackStage;
        if (pushBackStage == 1) {
            // Half way: on straight to P1, or round it to the side a report chose.
            if (!pushBackTurnChosen) {
                track.pop_back();
            } else {
                // The prepared end P2b leaves the nose turned anticlockwise,
                // pushBackTurnPoint (P2a) clockwise.
                if (pushBackTurnClockwise)
                    track.back() = pushBackTurnPoint;
                setUpCurve();
                curveTurnDeg = pushBackTurnDeg;
            }
            // The leg's bearing is the push direction: the nose is not turned to it.
            headingCorrection = false;
        } else if (pushBackStage <= 0) {
            segmentBearing = pose.heading;
            lf_queueEvent(*this, EventId::EngineAutoStart, 0);
            gf_setGroundIdleThrottle(*this);
            setFlaps(1);
            gf_changePhase(*this, ActPhase::PushBackDone);
            pushBackStage = 1;
            pushBackReportDistance = pushBackDoneDistance;
            extrapolationCount = 0;
            leavingStand = false;
        }
        break;
    case ActPhase::PushBackDone:
        break;
    case ActPhase::Parked:
        gf_raiseCatchUpLimits(*this);
        if (leavingStand) {
            const double b = gf_bearingTo(standPosition, gf_latLonOf(track.back()));
            const double d = std::round(gf_foldAngle(b - standHeading) * radToDeg);
            if (std::fabs(d) < pullOutDeg)
                pullOut();
            else
                pushBack();
        }
        break;
    default:
        if (!track[1].stationary) {
            if (track.size() >= 3 && track[2].stationary) {
                checkSpeedChange();
            } else if (track.size() >= 3) {
                const double a = std::fabs(nextTurnAngle()) * radToDeg;
                const TrackPoint& f = track[0];
                const TrackPoint& n = track[1];
                const std::int64_t legTicks =
                    std::max<std::int64_t>(static_cast<std::int64_t>(n.dueTick) - f.dueTick, minSegmentTicks);
                if (a <= straightDeg) {
                    checkSpeedChange();
                } else if (a > sharpCornerDeg && gf_distanceNm(f, n) > cornerSlowDownNm &&
                           f.groundSpeed <= cornerSlowDownKnots && legTicks >= cornerSlowDownTicks) {
                    insertSpeedChangePoint();
                } else if (a <= widestCurveDeg && !gf_samePosition(f, track[2])) {
                    setUpCurve();
                    curveTurnDeg = a;
                } else {
                    checkSpeedChange();
                }
            } else if (extrapolationCount <= 0) {
                checkSpeedChange();
            }
            lf_setHeadingCorrection(*this);
        }
        if (track.back().stationary && phase == ActPhase::Taxi && apfLoaded && lf_searchesStand(*this)) {
            bool assigned = false;
            if (extrapolationCount > 0)
                assigned = assignStand(landedHere);
            else if (track[1].groundSpeed <= standSearchKnots &&
                     gf_distanceNm(poseLatLon(), gf_latLonOf(track.back())) < standSearchNm)
                assigned = assignStand(false);
            // The way in turns the nose to the stand's heading, not the old leg's.
            if (assigned)
                lf_setHeadingCorrection(*this);
        }
        break;
    }
    setTurnRate();
    // The way in ends on the stand's heading: the turn is done a fifth of the
    // way before the stand point.
    if (phase == ActPhase::TaxiToStand && !track[1].stationary) {
        const double ticks = std::max<double>(static_cast<double>(track[1].dueTick) - engineTicks, minSegmentTicks);
        turnRate = std::max(turnRate, std::fabs(gf_foldAngle(segmentBearing - pose.heading)) / (wayInTurnShare * ticks));
    }
}

void Act::setUpCurve()
{
    TrackPoint& e = track[2];
    if (e.groundSpeed == 0)
        e.groundSpeed = (track[0].groundSpeed + track[1].groundSpeed) / 2;
    const TrackPoint& c = track[1];
    const double eastPerDegree = std::cos(pose.latitude * degToRad) * metresPerDegreeLat;
    curve.originLat = pose.latitude;
    curve.originLon = pose.longitude;
    curve.startTime = 0;
    curve.endTime = 1;
    curve.endNorth = (e.lat - pose.latitude) * metresPerDegreeLat;
    curve.endEast = eastPerDegree * gf_lonDifference(pose.longitude, e.lon);
    curve.controlNorth = (c.lat - pose.latitude) * metresPerDegreeLat;
    curve.controlEast = eastPerDegree * gf_lonDifference(pose.longitude, c.lon);
    track.erase(track.begin() + 1);
}

void Act::setTurnRate()
{
    const TrackPoint& f = track[0];
    const TrackPoint& n = track[1];
    const std::int64_t now = engineTicks;
    if (n.stationary) {
        // A stop keeps its reported spacing after the point just reached.
        const std::int64_t spacing = std::max<std::int64_t>(static_cast<std::int64_t>(n.dueTick) - f.dueTick, minSegmentTicks);
        const std::int64_t wait = std::max<std::int64_t>(f.dueTick + spacing - now, minSegmentTicks);
        track[1].dueTick = gf_clampDueTick(*this, now + wait, n.dueTick);
        return;
    }
    turnRate = defaultTurnRate;
    const double c = gf_distanceNm(f, n);
    const std::int32_t t = std::max(gf_ticksToCover(c, currentSegmentSpeed()), minSegmentTicks);
    if (gf_curveSet(curve) || headingCorrection) {
        const double a = headingCorrection ? headingErrorDeg : curveTurnDeg;
        const double g = std::max(std::round(a / turnRate / 100), 1.0);
        if (a != 0 && c > 0) {
            const double q = t / g;
            if (a <= sharpCornerDeg) {
                if (q >= 1.2) {
                    const double k = std::min({q * 10 / a, q * 30 * 0.0005399568034557236 / c, q});
                    if (k != 0)
                        turnRate /= k;
                } else {
                    turnRate /= q;
                }
            } else {
                turnRate *= std::min(q, std::min(a, 90.0) / 30);
                if (a >= 90) {
                    maxAdvance = std::max(maxAdvance, wideTurnLimit);
                    maxDelay = std::max(maxDelay, wideTurnLimit);
                }
            }
        }
    }
    setNextDueTick(t);
}

} // namespace apv
