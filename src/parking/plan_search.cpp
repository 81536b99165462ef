// The search of the learnt stand options that fills the static parking plan.
#include "parking/plan_search.h"

#include "engine/parked_limits.h"
#include "foundation/geodesy.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "foundation/thread_random.h"
#include "foundation/week_slot.h"
#include "parking/stand_choice.h"
#include "parking/static_creation.h"
#include "parking/static_parking.h"
#include "records/aircraft_base.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "refdata/lookups.h"
#include "shell/main_window.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

int realFitReached = 0;
// Stays -1 as long as no soft search has followed the last real one.
int softFitReached = -1;

namespace {

// Reserved room only; more candidates or options than this are still accepted.
constexpr std::size_t candidateRoom = 512;
constexpr std::size_t usableRoom = 256;


int lf_plannedStands()
{
    // Counts the marks and not the candidates, so stands planned for the parked traffic are
    // included. lf_findPositions compares this number with the wanted one.
    return static_cast<int>(std::count_if(stands.begin(), stands.end(), [](const Stand& s) { return s.planned; }));
}

bool lf_flyingLive(const std::string& callsign)
{
    return !callsign.empty() && (liveTrafficCallsigns.count(callsign) > 0 || liveTrafficCallsigns.count(callsign + "_") > 0);
}

// A static in the simulator on a neighbouring stand would touch an aircraft of this type here.
bool lf_collidesNextDoor(const Stand& stand, const StandOption& option)
{
    for (const std::int32_t neighbour : stand.adjacent) {
        const auto onIt = std::find_if(statics.begin(), statics.end(), [&](const AiAircraft& s) {
            return s.simState == SimState::InSim && s.standId == static_cast<std::uint32_t>(neighbour);
        });
        // Uses the position of the static's stand and both half spans; a static that is not in the
        // simulator yet is not considered.
        if (onIt != statics.end() &&
            gf_distanceNm(onIt->standPosition, stand.position) <
                gf_halfWingspanNm(onIt->type) + gf_halfWingspanNm(option.type))
            return true;
    }
    return false;
}

// The option may not be planned in this computation.
bool lf_refuse(const StandOption& option, const std::vector<ParkingCandidate>& found)
{
    // An empty registration is skipped, since it would match every other candidate without one.
    if (!option.registration.empty() &&
        std::any_of(found.begin(), found.end(),
                    [&](const ParkingCandidate& c) { return c.registration == option.registration; }))
        return true;
    // A coupled callsign that is already flying rules the option out as well, because the aircraft
    // would be in two places.
    if (lf_flyingLive(option.callsign) || lf_flyingLive(option.coupledCallsign))
        return true;
    // While lf_fillPlan searches, the plan still holds only the entries made before it; its own
    // candidates are added at the end.
    if (lf_findPlanEntryForOption(parkingPlan, option) != parkingPlan.end())
        return true;
    const auto named = [](const std::string& text, const std::string& callsign) {
        return !text.empty() && text == callsign;
    };
    if (std::any_of(liveStayers.begin(), liveStayers.end(), [&](const LiveStayer& l) {
            return named(option.callsign, l.callsign) || named(option.coupledCallsign, l.callsign);
        }))
        return true;
    // A parked-traffic static in the simulator already shows this aircraft under one of the
    // callsigns or the registration. Learnt statics do not count here, as they may be planned
    // again.
    return std::any_of(statics.begin(), statics.end(), [&](const AiAircraft& s) {
        return s.fromPt && s.simState == SimState::InSim &&
               (gf_namesStatic(option.callsign, option.coupledCallsign, s) || named(option.registration, s.registration));
    });
}

// Whether the aircraft stays under the option's callsign into the half hour after now.
void lf_searchStand(Stand& stand, hh searched, hh now, bool soft, int offset, std::vector<ParkingCandidate>& batch,
                    const std::vector<ParkingCandidate>& found)
{
    // Gives at most one candidate per call. The planned mark set at the end keeps the stand out of
    // later passes, and the blocked marks keep its neighbours out.
    if (stand.reserved || stand.planned || stand.blocked || (stand.heli && !helicoptersPar.value))
        return;
    std::vector<std::size_t> usable;
    usable.reserve(usableRoom);
    for (std::size_t i = 0; i < stand.options.size(); ++i) {
        const StandOption& o = stand.options[i];
        // Real and soft options never mix in one pass. With weekPar on, the day is ignored and
        // only the half hour has to fit. Indices are kept instead of copies so that the chosen
        // option can be marked in the stand itself.
        if (gf_optionUsable(o) && o.soft == soft && (weekPar.value || o.day == searched.day) &&
            o.halfHours.test(searched.halfHour) && !lf_collidesNextDoor(stand, o))
            usable.push_back(i);
    }
    if (usable.empty())
        return;
    if (usable.size() > 1) {
        // The learnt static standing here keeps its own option first.
        const auto here = std::find_if(statics.begin(), statics.end(), [&](const AiAircraft& s) {
            return !s.fromPt && s.simState == SimState::InSim && s.standId == static_cast<std::uint32_t>(stand.id);
        });
        const auto own = here == statics.end()
                             ? usable.end()
                             : std::find_if(usable.begin(), usable.end(), [&](std::size_t i) {
                                   const StandOption& o = stand.options[i];
                                   return gf_namesStatic(o.callsign, o.coupledCallsign, *here) &&
                                          gf_sameAirlineType(o, *here);
                               });
        // Keeping the option of the aircraft already standing here avoids a needless exchange;
        // without one, chance decides among the usable options.
        if (own != usable.end())
            std::iter_swap(usable.begin(), own);
        else
            std::shuffle(usable.begin(), usable.end(), threadRandomEngine);
    }
    StandOption& chosen = stand.options[usable.front()];
    if (lf_refuse(chosen, found)) {
        // Only the front option is tried, so the stand yields nothing in this pass. The mark lasts
        // until gf_startPlanMarks, and the next offset therefore chooses among the remaining
        // options.
        chosen.refused = true;
        return;
    }
    // The offset becomes the age: found at offset 3 means three half hours on the stand. Whether
    // it stays is judged from now and not from the searched half hour, and an option without a
    // coupled callsign always stays.
    batch.push_back({chosen.airline, chosen.type, stand.id, offset, chosen.registration, chosen.callsign,
                     chosen.coupledCallsign, chosen.coupledCallsign.empty() || gf_staysNext(stand, chosen, now)});
    // Done at once, since a neighbour may come up later in the same pass.
    stand.planAndBlockAdjacent();
}

// A candidate left out of the plan frees its stand for the live traffic and the next plan.
void lf_dropLastCandidate(std::vector<ParkingCandidate>& candidates)
{
    // The reverse of the marks set in lf_searchStand. The list must not be empty, as back() is
    // read first.
    if (Stand* stand = gf_standWithId(static_cast<std::uint32_t>(candidates.back().standId)))
        stand->unplanAndUnblockAdjacent();
    candidates.pop_back();
}

void lf_moveAll(std::vector<ParkingCandidate>& from, std::vector<ParkingCandidate>& to)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    // The moved elements are still in the vector as hollow entries; without this they would be
    // added again after the next pass.
    from.clear();
}

// The last offset's candidates are trimmed at random to what is still
// wanted; anything more goes from the end.
void lf_takeBatch(int wanted, int present, std::vector<ParkingCandidate>& batch, std::vector<ParkingCandidate>& found)
{
    // With 30 found, 12 in the batch, 10 present and 45 wanted the surplus is 30 + 12 + 10 - 45 =
    // 7, so 5 of the batch remain. Trimming the batch first keeps the finds of the smaller
    // offsets, which are fresher.
    const int surplus = static_cast<int>(found.size() + batch.size()) + present - wanted;
    if (surplus > 0)
        lf_trimCandidates(surplus, batch);
    lf_moveAll(batch, found);
    // Has work only when the surplus was larger than the whole batch.
    for (int left = static_cast<int>(found.size()) + present - wanted; left > 0 && !found.empty(); --left)
        lf_dropLastCandidate(found);
}

} // namespace

bool gf_staysNext(const Stand& stand, const StandOption& option, hh now)
{
    const hh next = gf_nextHalfHour(now);
    if (next.day == now.day)
        return option.halfHours.test(next.halfHour);
    // An option covers a single day, so after the last half hour of now's day its own bits say
    // nothing about the next one. Another option of the stand with the same airline and type has
    // to begin the next day at slot 0.
    return std::any_of(stand.options.begin(), stand.options.end(), [&](const StandOption& o) {
        return gf_optionUsable(o) && o.day == next.day && gf_sameAirlineType(o, option) && o.halfHours.test(0);
    });
}

std::vector<ParkingPlanEntry>::const_iterator lf_findPlanEntryForOption(const std::vector<ParkingPlanEntry>& plan,
                                                                       const StandOption& option)
{
    // Without the empty check, two aircraft lacking a registration would count as the same one.
    const auto same = [](const std::string& a, const std::string& b) { return !a.empty() && a == b; };
    return std::find_if(plan.begin(), plan.end(), [&](const ParkingPlanEntry& e) {
        return same(e.callsign, option.callsign) || same(e.callsign, option.coupledCallsign) ||
               same(e.registration, option.registration);
    });
}

void lf_trimCandidates(int n, std::vector<ParkingCandidate>& candidates)
{
    // Shuffling first makes the cut from the end a random choice.
    std::shuffle(candidates.begin(), candidates.end(), threadRandomEngine);
    for (; n > 0 && !candidates.empty(); --n)
        lf_dropLastCandidate(candidates);
}

void lf_searchStands(hh now, bool soft, int offset, std::vector<ParkingCandidate>& batch,
                     const std::vector<ParkingCandidate>& found)
{
    // An exception ends only this pass. Candidates added before it stay in the batch with their
    // stands marked, and the caller goes on with the next offset.
    try {
        // With now at half hour 20 and offset 3, options covering half hour 17 are looked for.
        const hh searched = gf_halfHoursBefore(now, offset);
        for (Stand& stand : stands)
            lf_searchStand(stand, searched, now, soft, offset, batch, found);
    } catch (const std::exception& e) {
        gf_logWarning(
            fmt::format("exception in lf_searchStands, day: {}, offset {}: {}", gf_hhText(now), offset, e.what()));
    }
}

bool lf_findPositions(hh now, bool soft, int wanted, std::vector<ParkingCandidate>& batch,
                      std::vector<ParkingCandidate>& found)
{
    const int before = lf_plannedStands();
    bool ok = false;
    int offset = 0;
    for (;; ++offset) {
        lf_searchStands(now, soft, offset, batch, found);
        // On success the last pass stays in the batch, so that lf_takeBatch can trim it. On
        // failure everything has been moved to found and the batch is empty.
        if (lf_plannedStands() >= wanted) {
            ok = true;
            break;
        }
        lf_moveAll(batch, found);
        // Tested after the pass, so the limit itself is still searched: a maximum of 4 gives up to
        // five passes, 0 to 4.
        if (offset >= maxFitPar.value)
            break;
    }
    if (soft) {
        softFitReached = offset;
    } else {
        realFitReached = offset;
        // A new real search makes the result of an earlier soft one void.
        softFitReached = -1;
    }
    const int grown = lf_plannedStands() - before;
    if (grown > 0)
        gf_log(fmt::format("{} {} position{} found, Max fit={} hours{}{}", grown, soft ? "soft" : "real",
                           grown > 1 ? "s" : "", gf_hoursText(maxFitPar.value),
                           weekPar.value ? std::string(", week") : fmt::format(", day {}", now.day),
                           fmt::format(", hh:{} or {} hrs fit: {} hour", now.halfHour, gf_hoursText(now.halfHour),
                                       gf_hoursText(offset))));
    // A real search clears the mark; a soft one sets it only when it planned further stands.
    mainWindow.staticMark = soft && grown > 0;
    gf_invalidateRegion(parkingBand);
    return ok;
}

void lf_fillPlan(hh now, int wanted, int present)
{
    std::vector<ParkingCandidate> batch;
    std::vector<ParkingCandidate> found;
    batch.reserve(candidateRoom);
    found.reserve(candidateRoom);
    // When false comes back there is nothing to trim: fewer stands than wanted are planned and
    // found has all candidates.
    if (lf_findPositions(now, false, wanted, batch, found))
        lf_takeBatch(wanted, present, batch, found);
    // Soft options only fill what the real ones left open, and only with one of the two settings
    // on. Candidates of a soft search that falls short are kept too.
    if (static_cast<int>(found.size()) + present < wanted && (parkSoftPar.value || parkFakePar.value) &&
        lf_findPositions(now, true, wanted, batch, found))
        lf_takeBatch(wanted, present, batch, found);
    // The source id 0 and fromPt false mark the entry as a learnt one.
    for (ParkingCandidate& c : found)
        parkingPlan.push_back({0, c.age, std::move(c.airline), std::move(c.type), c.standId, std::move(c.callsign),
                               std::move(c.coupledCallsign), std::move(c.registration), false, c.staysNext});
}

} // namespace apv
