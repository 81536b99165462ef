// The reports of a live aircraft's track: which are queued, merged into a
// stationary copy or dropped, the stops trimmed when the aircraft moves on,
// the take-off roll seen in them, and the reports of a push back.
#include "engine/bearing.h"
#include "engine/motion_geometry.h"
#include "engine/performance.h"
#include "engine/removals.h"
#include "engine/stand_arrival.h"
#include "engine/take_off_roll.h"
#include "engine/track_timing.h"
#include "foundation/geodesy.h"
#include "foundation/settings.h"
#include "records/aircraft.h"
#include "records/engine_ticks.h"

#include <algorithm>
#include <cmath>

namespace apv {

namespace {

// About 17 m in latitude; in longitude the distance shrinks away from the equator.
constexpr double nearDegrees = 0.00015;
constexpr double takeOffRollRepeatKnots = 30;
constexpr double takeOffRollNearKnots = 50;
constexpr double stoppedAfterKnots = 50;
constexpr double extrapolatedBehindDeg = 100;
constexpr double turnBehindDeg = 90;
constexpr double landingRollRestartDeg = 150;
constexpr double checkTurnSlowKnots = 40;
constexpr double takeOffSpeedKnots = 43;
constexpr std::int32_t stopKeptTicks = 1500;
constexpr double stopKeptNm = 0.011879049676025918; // 22 m
constexpr int stopSearchDepth = 6;
constexpr double pushBackStartedSpans = 2.75;
constexpr double pushBackFarSpans = 6;

// The difference is folded before its size is taken, so 350 and 10 degrees are 20 apart, not 340.
double lf_offHeadingDeg(double bearing, double heading) { return std::fabs(gf_foldAngle(bearing - heading)) * radToDeg; }

// The queued points from p's successor to the back are stops; they go when the
// aircraft moves on soon after them or from next to where it stopped.
void lf_trimStops(std::deque<TrackPoint>& track, const TrackPoint& report)
{
    if (report.stationary) {
        // A track made of stops alone needs one of them; the new stop is queued behind it.
        if (std::all_of(track.begin(), track.end(), [](const TrackPoint& p) { return p.stationary; }))
            track.resize(1);
        return;
    }
    const auto size = static_cast<int>(track.size());
    // The caller has checked that the back is a stop, so the search starts one before it and does
    // not look at the front. With moving points at 0 and 1 and stops at 2 and 3, i = 3 finds point
    // 1 and the resize keeps 4 - 3 + 1 = 2 points.
    for (int i = 2; i <= stopSearchDepth && size - i >= 1; ++i) {
        const TrackPoint& p = track[static_cast<std::size_t>(size - i)];
        if (p.stationary)
            continue;
        if (track.back().dueTick - p.dueTick < stopKeptTicks || gf_distanceNm(report, p) < stopKeptNm)
            track.resize(static_cast<std::size_t>(size - i + 1));
        return;
    }
}

} // namespace

// The result says whether the report may be queued, not whether the aircraft stands still; that
// goes into report.stationary. The report may be rewritten on the way, and the track must not be
// empty.
bool Act::isStationaryReport(TrackPoint& report)
{
    const TrackPoint& b = track.back();
    report.stationary = gf_samePosition(report, b);
    if (category == Rotorcraft)
        return true;
    // A stop contradicts an aircraft that is flying or well into its take-off roll. In a roll, a
    // repeated position with speed is refused once the last point had 30 knots, and one merely
    // close by from 50 knots.
    const auto refused = [&](double backKnots) {
        return report.airborne || (simState == SimState::InSim && !onGround) ||
               (takeOffRollStarted && report.groundSpeed > 0 && b.groundSpeed >= backKnots);
    };
    if (report.stationary) {
        if (refused(takeOffRollRepeatKnots))
            return false;
        report.groundSpeed = 0;
        return true;
    }
    if (std::fabs(report.lat - b.lat) < nearDegrees && std::fabs(gf_lonDifference(b.lon, report.lon)) < nearDegrees) {
        if (refused(takeOffRollNearKnots))
            return false;
        // The copy brings the old due tick along, so addPositionReport has to raise it before
        // queueing. Because the position stays that of the last point, slow creeping adds up until
        // it leaves the box and counts as movement.
        report = b;
        report.groundSpeed = 0;
        report.stationary = true;
        return true;
    }
    if (report.groundSpeed == 0 && (takeOffRollStarted || report.airborne))
        return b.groundSpeed < stoppedAfterKnots;
    return true;
}

// Used on approach and in the landing roll in place of isStationaryReport. False drops the report;
// otherwise queued points that it contradicts may have been taken off the track.
bool Act::checkTurn(TrackPoint& report)
{
    if (gf_samePosition(report, track.back()))
        return false;
    const LatLon at = gf_latLonOf(report);
    if (track.size() == 1) {
        const double off = lf_offHeadingDeg(gf_bearingTo(track.front(), at), pose.heading);
        if (approachMode) {
            if (off >= turnBehindDeg)
                return false;
        } else if (off >= landingRollRestartDeg) {
            if (extrapolationCount > 0)
                return false;
            // The roll has left the reports behind: go on from where the pose is.
            TrackPoint restart = track.front();
            restart.lat = pose.latitude;
            restart.lon = pose.longitude;
            restart.dueTick = engineTicks + 1;
            track.clear();
            track.push_back(restart);
        }
    } else if (lf_offHeadingDeg(gf_bearingTo(track.back(), at), pose.heading) >= turnBehindDeg) {
        // The last point lies beyond the new report, so following it would mean turning back. At
        // most two points go, and the size test leaves at least one for the code below.
        track.pop_back();
        if (track.size() >= 2 && lf_offHeadingDeg(gf_bearingTo(track.back(), at), pose.heading) >= turnBehindDeg)
            track.pop_back();
    }
    if (extrapolationCount > 0) {
        extrapolationCount = 0;
        gf_raiseCatchUpLimits(*this);
    }
    // The back is read again here, as the steps above may have removed or replaced it.
    const TrackPoint& b = track.back();
    if (gf_samePosition(report, b)) {
        report.stationary = true;
    } else {
        report.stationary = false;
        // Above 40 knots the speed may not rise while slowing down: 60 after 50 becomes 50, but 38
        // after 35 stays.
        if (report.groundSpeed > b.groundSpeed && report.groundSpeed > checkTurnSlowKnots)
            report.groundSpeed = b.groundSpeed;
    }
    return true;
}

// Each phase first decides whether the report is dropped, used up or let through. What passes goes
// on to the shared end, where stops are trimmed, the due tick is put in order and a take-off is
// looked for before the report is queued. After gf_removeAct the method returns at once, since the
// act may be gone.
void Act::addPositionReport(TrackPoint report)
{
    if (track.size() > maxTrackPoints) {
        gf_removeAct(*this);
        return;
    }
    if (track.empty()) {
        track.push_back(report);
        return;
    }
    if (holding && gf_distanceNm(report, track.front()) * metresPerNm > holdingThresholdMetersPar.value) {
        holding = false;
        holdingSince = 0;
        gf_removeAct(*this);
        return;
    }
    switch (phase) {
    case ActPhase::New:
        if (isStationaryReport(report)) {
            if (report.dueTick <= track.back().dueTick)
                report.dueTick = track.back().dueTick + 1;
            track.push_back(report);
        }
        return;
    case ActPhase::TaxiToStand:
    case ActPhase::Parked:
        if (simState == SimState::NotCreated || simState == SimState::Creating)
            return;
        if (!lf_checkStandApproach(*this, report))
            return;
        break;
    case ActPhase::PushBack: {
        // Reports are not queued during a push back, which follows its own way; they do no more
        // than choose the side of the turn.
        if (straightPbsOnlyPar.value || pushBackStage != 2)
            return;
        // The nose as reported: the true heading, else the track over ground,
        // which during a push back points the other way.
        double nose;
        if (report.trueHeadingValid)
            nose = report.trueHeading;
        else if (report.track != 0)
            nose = report.track * degToRad + pi;
        else
            return;
        // True heading is in radians and track in degrees. A track of 90 gives a nose of 270
        // degrees; with the pose at 250 the difference is +20, so the turn is clockwise.
        pushBackTurnClockwise = gf_foldAngle(nose - pose.heading) > 0;
        pushBackTurnChosen = true;
        return;
    }
    case ActPhase::PushBackDone: {
        const double d = gf_distanceNm(poseLatLon(), gf_latLonOf(report));
        // The aircraft has taxied off when it is beyond 2.75 half spans and further away than at
        // the last report, or beyond 6 in any case. For a half span of 0.01 nm these are 0.0275
        // and 0.06 nm.
        if ((d > pushBackStartedSpans * halfSpan && d > pushBackReportDistance) || d > pushBackFarSpans * halfSpan) {
            report.stationary = false;
            if (extrapolationCount > 0) {
                track.front().dueTick = engineTicks + 1;
                extrapolationCount = 0;
                gf_raiseCatchUpLimits(*this);
            }
            pushBackTurnChosen = false;
            pushBackStage = 0;
            gf_changePhase(*this, ActPhase::Taxi);
            holding = false;
            holdingSince = 0;
            break;
        }
        // Set at the first waiting report alone, so that it keeps the start of the wait.
        if (!holding)
            holdingSince = engineTicks;
        holding = true;
        pushBackReportDistance = d;
        return;
    }
    case ActPhase::Taxi:
    case ActPhase::TakeOff:
    case ActPhase::Airborne:
        if (approachMode || landingRoll) {
            if (!checkTurn(report))
                return;
            break;
        }
        if (!isStationaryReport(report))
            return;
        if (extrapolationCount > 0) {
            // In flight, a report well behind means that the extrapolated pose has overrun it, so
            // it is dropped and the extrapolation goes on.
            if (!onGround &&
                lf_offHeadingDeg(gf_bearingTo(track.back(), gf_latLonOf(report)), pose.heading) >= extrapolatedBehindDeg)
                return;
            extrapolationCount = 0;
            gf_raiseCatchUpLimits(*this);
            track.front().dueTick = engineTicks + 1;
            holding = false;
            holdingSince = 0;
        }
        break;
    }

    // Trimming has to come before the due tick is compared, because it can change which point is
    // the last.
    if (!report.airborne && track.back().stationary)
        lf_trimStops(track, report);
    if (report.dueTick <= track.back().dueTick)
        report.dueTick = track.back().dueTick + 1;

    if (!takeOffRollStarted && onGround && simState == SimState::InSim) {
        // The report is not queued yet, so this is the point before it. A landing roll needs both
        // airborne, while from taxi one airborne report is enough, or two in a row at 43 knots or
        // more.
        const TrackPoint& back = track.back();
        if (landingRoll && back.airborne && report.airborne) {
            // A touch-and-go: the roll becomes a take-off roll.
            gf_startTouchAndGo(*this);
        } else if ((report.airborne || (!landingRoll && report.groundSpeed >= takeOffSpeedKnots &&
                                         back.groundSpeed >= takeOffSpeedKnots)) &&
                   phase == ActPhase::Taxi) {
            // A landing roll is fast on the ground too: only leaving the
            // ground again makes it a take-off.
            startTakeOffRoll();
        }
    }

    track.push_back(report);
    // With two stops in the track nothing is left to travel, so the front falls due on the next
    // tick.
    if (track.size() == 2 && track[0].stationary && track[1].stationary) {
        track[0].dueTick = engineTicks + 1;
        track[0].groundSpeed = track[1].groundSpeed;
    }
}

} // namespace apv
