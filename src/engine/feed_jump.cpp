#include "engine/feed_jump.h"

#include "engine/bearing.h"
#include "engine/performance.h"
#include "foundation/geodesy.h"
#include "foundation/log.h"
#include "records/engine_data.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

namespace {

// Ground speeds no aircraft of the category exceeds, a jet stream included.
constexpr CategoryTable<double> topSpeedByCategory{250, 650, 700, 750, 1500, 250};
// Closer than this is the feed's own scatter, whatever the times say.
constexpr double leastJumpNm = 0.5;

bool lf_requestQueued(std::uint32_t hexId)
{
    return std::any_of(liveCreationRequests.begin(), liveCreationRequests.end(),
                       [&](const CreationRequest& r) { return static_cast<std::uint32_t>(r.hexId) == hexId; });
}

} // namespace

bool gf_isFeedJump(const Act& act, const LiveRecord& record)
{
    // On the stands the arrival and departure rules judge the reports.
    if (act.track.empty() || act.removeWhenCreated || act.phase == ActPhase::Parked || act.phase == ActPhase::TaxiToStand ||
        act.phase == ActPhase::PushBack || act.phase == ActPhase::PushBackDone)
        return false;
    const TrackPoint& last = act.track.back();
    const double nm = gf_distanceNm({last.lat, last.lon}, {record.point.lat, record.point.lon});
    if (nm < leastJumpNm)
        return false;
    const double seconds = std::max(record.timestamp - act.lastRecordTime, 1.0);
    return nm * 3600 / seconds > gf_byCategory(topSpeedByCategory, act.category);
}

void gf_startAnew(Act& act, const LiveRecord& record)
{
    const TrackPoint& last = act.track.back();
    gf_log(fmt::format("{:8} jumps {:.1f} nm in {:.0f} s: created anew there", act.callsign,
                       gf_distanceNm({last.lat, last.lon}, {record.point.lat, record.point.lon}),
                       record.timestamp - act.lastRecordTime));
    act.lastRecordTime = record.timestamp;
    TrackPoint p = record.point;
    p.stationary = false;
    if (act.simState == SimState::NotCreated ||
        (act.simState == SimState::Creating && lf_requestQueued(act.hexId))) {
        // The gate, or the creation's turn, places it at the new point.
        act.track.assign(1, p);
        return;
    }
    if (act.simState != SimState::InSim) {
        // Created but not yet bound: it goes once it is there, and a later report brings it back.
        act.removeWhenCreated = true;
        return;
    }
    // A new object at the new point: the old one goes, the act passes the gate again.
    act.track.assign(1, p);
    act.headingBeforeRecreate.reset();
    act.simState = SimState::Recreating;
    objectIdsToRemove.push_back(act.objectId);
}

} // namespace apv
