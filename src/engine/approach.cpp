// The approach of a live aircraft to the park airport: the approach
// configuration within 10 nm or the go-around, the descent rate corrected by
// the QNH, and the descent when the reported points are already on the ground.
#include "engine/bearing.h"
#include "engine/flight_support.h"
#include "engine/motion_geometry.h"
#include "livetraffic/qnh.h"
#include "parking/park_airports.h"
#include "records/engine_data.h"

#include <numeric>

namespace apv {

namespace {

constexpr double approachCircleNm = 10;
constexpr double descendingFpm = -250;
constexpr double goAroundClimbFpm = 600;
constexpr double nearGroundFeet = 100;
constexpr double nearGroundFpm = -600;
constexpr double leastClimbFpm = 601;
constexpr double fpmPerHpa = 6;
constexpr double climbingPointsFpm = 100;
constexpr std::size_t lastSkipIndex = 10;

bool lf_withinApproachCircle(const Act& act)
{
    return !parkAirport.code.empty() && gf_distanceNm(act.poseLatLon(), parkAirport.position()) <= approachCircleNm;
}

} // namespace

void Act::approachConfiguration()
{
    gf_queueCabinLights(objectId, 0);
    const double r = track[0].verticalRate;
    if (r <= descendingFpm) {
        if (approachMode || !lf_withinApproachCircle(*this))
            return;
        setThrottle(category == Rotorcraft ? 4 : 1);
        setFlaps(3);
        setGear(true);
        identityCheckQueue.push_back(hexId);
        approachMode = true;
        goAround = false;
        // The stand it may have held is chosen again at the end of the roll-out.
        standPosition = {0, 0};
        standHeading = 0;
        standId = 0;
        atCargoStand = false;
        takeOffCountdown = 1;
        gf_raiseCatchUpLimits(*this);
        return;
    }
    // Only an approach can be gone around from: a departure climbing out low
    // passes here on every segment and keeps its take-off configuration.
    if (!approachMode)
        return;
    if (r <= goAroundClimbFpm && lf_withinApproachCircle(*this))
        return;
    if (goAround)
        return;
    gf_decayCatchUpLimits(*this);
    setThrottle(4);
    setGear(false);
    goAround = true;
    approachMode = false;
    setFlaps(0);
    flareStage = 0;
}

double Act::approachVerticalSpeed() const
{
    if (heightAboveGround <= nearGroundFeet)
        return nearGroundFpm;
    const double v = (track[0].verticalRate + track[1].verticalRate) * 0.5 - (currentQnh - steadyQnh) * fpmPerHpa;
    return std::min(v, leastDescentFpm);
}

void Act::startApproachDescent()
{
    const double rates = std::accumulate(track.begin(), track.end(), 0.0,
                                         [](double sum, const TrackPoint& p) { return sum + p.verticalRate; });
    if (!approachMode && rates > climbingPointsFpm) {
        // The reports climb although they lie on the ground: a departure seen
        // from the air, flown to its first airborne point.
        const std::size_t last = std::min(track.size() - 1, lastSkipIndex);
        for (std::size_t j = 3; j <= last; ++j)
            if (skipToAirbornePoint(j)) {
                setGear(true);
                return;
            }
        TrackPoint& n = track[1];
        n.verticalRate = std::max(n.verticalRate, leastClimbFpm);
        verticalRateFpm = n.verticalRate;
        altitudeStep = n.verticalRate / ticksPerMinute;
        setGear(true);
        return;
    }
    const double v = approachVerticalSpeed();
    track[1].verticalRate = v;
    verticalRateFpm = v;
    altitudeStep = v / ticksPerMinute;
    setGear(true);
}

bool Act::skipToAirbornePoint(std::size_t j)
{
    if (track.size() < j || !track[j - 1].airborne)
        return false;
    track.erase(track.begin() + 1, track.begin() + static_cast<std::ptrdiff_t>(j - 1));
    setNextDueTick(std::max(gf_ticksToCover(gf_distanceNm(track[0], track[1]), currentSegmentSpeed()), minSegmentTicks));
    const TrackPoint& n = track[1];
    const double t = gf_ticksToNext(*this);
    // The segment's steps were set towards the point that has gone.
    latStep = (n.lat - pose.latitude) / t;
    lonStep = gf_lonDifference(pose.longitude, n.lon) / t;
    segmentBearing = gf_bearingTo(track[0], gf_latLonOf(n));
    altitudeStep = n.altitude > pose.altitude ? std::min((n.altitude - pose.altitude) / t, maxAltitudeRate) : 0;
    return true;
}

} // namespace apv
