// When the track of a live aircraft runs out: it holds in place, flies on by
// extrapolation, or has ended; and the end of a parked aircraft's wait when it
// starts to move.
#include "engine/motion_geometry.h"
#include "engine/stand_arrival.h"
#include "engine/stand_occupancy.h"
#include "engine/track_timing.h"
#include "engine/traffic_apply.h"
#include "foundation/settings.h"
#include "foundation/week_slot.h"
#include "parking/learning.h"
#include "records/aircraft.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "shell/run_state.h"
#include "shell/user_position_copy.h"

#include <algorithm>

namespace apv {

namespace {

// Half spans are in nautical miles, like the distance they are compared with.
constexpr double holdingClearance = 1.2; // x the two half spans
constexpr std::int32_t holdingStepTicks = 300;
constexpr std::int32_t groundExtensions = 10;
constexpr std::int32_t parkedExtensions = 1;
constexpr std::int32_t airExtensions = 8;
constexpr double rangeMarginNm = 0.5;
// Seven days of 10 ms ticks.
constexpr std::int64_t weekTicks = 60480000;
// A parked aircraft that moves this soon after it landed here was towed.
constexpr std::int64_t heavyTowTicks = 360000;
// 25 minutes; the heavy limit above is one hour and the Buzjets limit below 15 minutes.
constexpr std::int64_t largeTowTicks = 150000;
constexpr std::int64_t buzjetTowTicks = 90000;

// Another taxiing aircraft stands where this one would wait.
bool lf_otherTaxiingNear(const Act& act)
{
    return std::any_of(acts.begin(), acts.end(), [&](const Act& other) {
        return other.objectId != act.objectId && other.onGround && other.phase == ActPhase::Taxi &&
               other.simState == SimState::InSim &&
               gf_distanceNm(act.poseLatLon(), other.poseLatLon()) <= holdingClearance * (act.halfSpan + other.halfSpan);
    });
}

// How many points a track that has run out may be extended by; 0 lets it end.
std::int32_t lf_extensionsFor(const Act& act)
{
    if (!gf_categoryEnabled(act.category))
        return 0;
    if (act.onGround)
        return act.phase == ActPhase::Parked ? parkedExtensions : groundExtensions;
    if (autoRangeAtAirport)
        return 0;
    const UserPosition user = gf_userPositionCopy();
    const LatLon userAt{user.latitude, user.longitude};
    // Without a valid user position the distance cannot be judged, and the aircraft flies on. With
    // a rangeNm of 40 it is extended only within 39.5 nm.
    if (!gf_isValidPosition(userAt) || gf_distanceNm(act.poseLatLon(), userAt) < rangeNm - rangeMarginNm)
        return airExtensions;
    return 0;
}


} // namespace

// Returns true when the track was extended and false when it has run out. Taxiing and pushed-back
// aircraft wait in place and return inside their branch; the others, also after the check of the
// stand arrival, go by extrapolationCount.
bool Act::checkHolding()
{
    if (phase == ActPhase::TaxiToStand)
        checkArrivalAtStand();
    else if ((phase == ActPhase::Taxi && !takeOffRollStarted && !landingRoll) || phase == ActPhase::PushBackDone) {
        if (lf_otherTaxiingNear(*this)) {
            holding = false;
            holdingSince = 0;
            return false;
        }
        const std::int32_t now = engineTicks;
        // holdingSince stays at the start of the wait, so repeated waits add up to one limit, and
        // once it is passed later calls fail too while holding stays set.
        if (holding && (now - holdingSince) / ticksPerMinute > maxHoldingMinutesPar.value)
            return false;
        if (!holding)
            holdingSince = now;
        holding = true;
        // A positive count is what endHolding looks for when the aircraft moves again.
        extrapolationCount = 1;
        // It waits where it is, three seconds at a time.
        TrackPoint wait = track.front();
        wait.groundSpeed = 0;
        wait.stationary = true;
        // Added in 64 bits and then clamped, so a late due tick cannot overflow.
        wait.dueTick = gf_clampTick(static_cast<std::int64_t>(wait.dueTick) + holdingStepTicks);
        track.push_back(wait);
        return true;
    }
    const std::int32_t n = extrapolationCount;
    if (n < 0)
        return false;
    // 0 means no extrapolation yet, above 1 that points are left, 1 that the last is used up. It
    // then becomes -1, and further calls return false at once.
    if (n == 1) {
        extrapolationCount = -1;
        return false;
    }
    if (n > 1) {
        extrapolateTrack(n - 1);
        return true;
    }
    const std::int32_t count = lf_extensionsFor(*this);
    if (count == 0)
        return false;
    extrapolateTrack(count);
    return true;
}

void Act::endHolding()
{
    if (extrapolationCount > 0) {
        if (phase == ActPhase::Parked && landedHere) {
            // For a point due one week after the arrival, e is the time parked. After 100000 ticks
            // a Heavy or Large counts as towed, a Buzjets does not. Must be read before dueTick is
            // overwritten below.
            const std::int64_t e = static_cast<std::int64_t>(engineTicks) - track.front().dueTick + weekTicks;
            towed = (category == Heavy && e < heavyTowTicks) || (category == Large && e < largeTowTicks) ||
                    (category == Buzjets && e < buzjetTowTicks);
            landedHere = false;
        }
        // Due on the next tick, so that the aircraft does not sit out the rest of its parking
        // time.
        if (phase == ActPhase::Parked)
            track.front().dueTick = engineTicks + 1;
        // Back to 0, so the next time the track runs out the full number of extensions is
        // available.
        extrapolationCount = 0;
        gf_raiseCatchUpLimits(*this);
    }
    if (!airline.empty() && cargo == atCargoStand) {
        const hh now = currentHh;
        // The stand an airline's aircraft really used is learned, if its cargo flag matches the
        // stand's; standId is read before gf_freeStandOf below.
        if (gf_addRealOption(standId, *this, true, now, true))
            gf_noteRecentLearning(hexId, now.halfHour);
    }
    gf_freeStandOf(*this);
}

} // namespace apv
