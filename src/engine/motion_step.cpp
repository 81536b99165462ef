// The per-tick step of a live aircraft: along its curve or its straight leg,
// the heading turned towards where it goes, then the vertical and attitude step.
#include "engine/flight_support.h"
#include "engine/motion_geometry.h"
#include "foundation/log.h"
#include "records/aircraft.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace apv {

namespace {

constexpr double headingDeadBand = 0.5 * degToRad;
constexpr double curveEnd = 0.999999;

// At most turnRate a tick the shorter way round, and never past the target:
// a step longer than what is left would swing the nose to and fro about it.
void lf_turnTowards(Act& act, double target)
{
    const double left = gf_foldAngle(target - act.pose.heading);
    if (std::fabs(left) <= headingDeadBand)
        return;
    const double step = std::min(act.turnRate, std::fabs(left));
    act.pose.heading = gf_foldHeading(act.pose.heading + (left > 0 ? step : -step));
}

} // namespace

void Act::stepMotion()
{
    if (gf_curveSet(curve)) {
        curveProgress = std::min(curveProgress + curveStep, curveEnd);
        LatLon at;
        double h = 0;
        if (curve.pointAt(at, h, curveProgress)) {
            pose.latitude = at.lat;
            pose.longitude = at.lon;
            if (phase == ActPhase::PushBack)
                h = gf_foldHeading(h + pi);
            lf_turnTowards(*this, h);
        } else {
            gf_log(fmt::format("{} error in curve at index: {:.2F}", callsign, curveProgress));
        }
    } else {
        switch (phase) {
        case ActPhase::PushBack:
        case ActPhase::PushBackDone:
        case ActPhase::Taxi:
            if (headingCorrection)
                lf_turnTowards(*this, segmentBearing);
            break;
        case ActPhase::TaxiToStand:
            lf_turnTowards(*this, segmentBearing);
            break;
        case ActPhase::TakeOff:
        case ActPhase::Airborne:
        case ActPhase::Parked:
        case ActPhase::New:
            pose.heading = gf_foldHeading(pose.heading + headingStep);
            break;
        }
        if (phase != ActPhase::PushBackDone) {
            pose.latitude += latStep;
            pose.longitude += lonStep;
        }
    }
    stepVerticalAndAttitude();
    if (pose.longitude > 180)
        pose.longitude -= 360;
    else if (pose.longitude < -180)
        pose.longitude += 360;
}

} // namespace apv
