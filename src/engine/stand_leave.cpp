// Leaving a stand: a push back 2.5 stand radii straight back, then on
// straight or round to one side, or a pull out two half spans ahead.
#include "engine/flight_support.h"
#include "engine/motion_geometry.h"
#include "engine/removals.h"
#include "engine/stand_occupancy.h"
#include "engine/track_timing.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "parking/stand_choice.h"
#include "records/aircraft.h"
#include "records/engine_ticks.h"
#include "records/light_state.h"
#include "records/stands.h"
#include "simlink/ids.h"
#include "simlink/queues.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

namespace {

constexpr double pushBackRadii = 2.5;
constexpr double pullOutSpans = 2;


// A point of the way off the stand: only a position, a speed and a due tick.
TrackPoint lf_wayPoint(const LatLon& at, double groundSpeed, std::int64_t dueTick)
{
    // The remaining fields keep their defaults, so these points carry no altitude or flags of a
    // report.
    TrackPoint p;
    p.lat = at.lat;
    p.lon = at.lon;
    p.groundSpeed = groundSpeed;
    p.dueTick = gf_clampTick(dueTick);
    return p;
}

} // namespace

// Replaces the queued track by a way made up here. The track must hold at least one point, since
// the front one is kept as the start. With an unknown stand the method returns before it touches
// track or phase.
void Act::pushBack()
{
    extrapolationCount = 0;
    const double r = gf_foldHeading(standHeading + pi);
    const Stand* stand = gf_standWithId(standId);
    if (stand == nullptr)
        return;
    const std::int64_t now = engineTicks;
    // Stand radius and half span are in nautical miles, and the factor turns them into feet: a
    // radius of 0.02 nm gives 2.5 * 0.02 = 0.05 nm, about 304 ft.
    const LatLon p1 = gf_destinationPoint(poseLatLon(), r, pushBackRadii * stand->radius * feetPerNm);
    const std::int32_t m = gf_ticksToCover(gf_distanceNm(poseLatLon(), p1), pushBackSpeed);
    track.front().groundSpeed = pushBackSpeed;
    segmentBearing = pose.heading;
    // Everything queued behind the front point is dropped, so older reports cannot pull the
    // aircraft off the push back.
    track.resize(1);
    track.push_back(lf_wayPoint(p1, pushBackSpeed, now + m));
    insertSpeedChangePoint();

    const double w = halfSpan * feetPerNm;
    // The two end points lie half a span to either side of p1. For a stand heading north r points
    // south, so p2a is to the west and p2b to the east. The track gets p2b and pushBackTurnPoint
    // keeps p2a, both with the same due tick.
    const LatLon p2a = gf_destinationPoint(p1, gf_foldHeading(r + pi / 2), w);
    const LatLon p2b = gf_destinationPoint(p1, gf_foldHeading(r - pi / 2), w);
    const std::int64_t turnEndDue =
        now + m / 2 + gf_ticksToCover(gf_distanceNm(gf_latLonOf(track[1]), p2a), pushBackSpeed);
    track.push_back(lf_wayPoint(p2b, pushBackSpeed, turnEndDue));
    pushBackTurnPoint = lf_wayPoint(p2a, pushBackSpeed, turnEndDue);

    gf_queueLights(objectId, pushBackLights);
    gf_changePhase(*this, ActPhase::PushBack);
    // Stage 2 is the one in which addPositionReport lets a report choose the side of the turn.
    pushBackStage = 2;
    // The nose keeps its heading while the push runs backwards.
    headingCorrection = false;
    if (logPar.value)
        gf_log(fmt::format("{:8}: {:8} push back {}", gf_standText(standId), callsign, gf_clockText()));
}

// Needs no stand record, as it works from the act's own standPosition and standHeading. With a
// half span of 0.01 nm the point lies 0.02 nm, about 122 ft, ahead of the stand, while the due
// tick counts from the present pose.
void Act::pullOut()
{
    leavingStand = false;
    extrapolationCount = 0;
    const LatLon p = gf_destinationPoint(standPosition, standHeading, pullOutSpans * halfSpan * feetPerNm);
    track.front().groundSpeed = pushBackSpeed;
    const std::int64_t due =
        static_cast<std::int64_t>(engineTicks) + gf_ticksToCover(gf_distanceNm(poseLatLon(), p), pushBackSpeed);
    track.resize(1);
    track.push_back(lf_wayPoint(p, pushBackSpeed, due));
    // There is no push back phase on this path, so the engine start and the idle throttle are
    // ordered here.
    gf_changePhase(*this, ActPhase::Taxi);
    segmentBearing = pose.heading;
    gf_queueLights(objectId, pushBackLights);
    gf_queueClientEvent({objectId, gf_id(EventId::EngineAutoStart), 0});
    gf_setGroundIdleThrottle(*this);
    setFlaps(1);
    if (logPar.value)
        gf_log(fmt::format("{:8}: {:8} pull out {}", gf_standText(standId), callsign, gf_clockText()));
}

} // namespace apv
