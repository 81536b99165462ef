// The renewal of the static parking: statics kept, moved and replaced, live
// parked aircraft removed to make room, and the plan of the additions.
#include "parking/static_renewal.h"

#include "engine/parked_limits.h"
#include "engine/removals.h"
#include "engine/stand_make_place.h"
#include "foundation/geodesy.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "foundation/week_slot.h"
#include "livetraffic/parked_traffic.h"
#include "parking/learned_save.h"
#include "parking/parked_traffic_plan.h"
#include "parking/parking_plan.h"
#include "parking/plan_search.h"
#include "parking/stand_choice.h"
#include "parking/static_creation.h"
#include "parking/static_parking.h"
#include "records/aircraft_base.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "refdata/lookups.h"
#include "shell/main_window.h"
#include "shell/status_line.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

// These are copies, not references into statics. To act on the aircraft itself,
// lf_listAndRemoveStayer looks it up again by stand and callsign.
std::vector<StayingStatic> stayingStatics;
std::vector<StaticRemoval> staticsToRemove;

namespace {

// The half hours of a day are numbered 0 to 47.
constexpr int lastSlot = 47;

void lf_showAndLog(const std::string& text)
{
    gf_showMessage(text, false);
    gf_log(text);
}

// Callsign and stand must both match, since either alone could also fit another aircraft of the
// list.
bool lf_isListed(const AiAircraft& parked)
{
    return std::any_of(staticsToRemove.begin(), staticsToRemove.end(), [&](const StaticRemoval& r) {
        return r.callsign == parked.callsign && r.standId == static_cast<std::int32_t>(parked.standId);
    });
}

// Every static that is kept goes through here, with leavesNext false until lf_markLeavingStatics
// decides on it.
void lf_stay(const AiAircraft& parked)
{
    stayingStatics.push_back({parked.callsign, parked.callsign1, parked.callsign2, parked.registration, parked.airline,
                              parked.type, parked.parkedHh, static_cast<std::int32_t>(parked.standId), false});
}

bool lf_namedBy(const ParkingPlanEntry& entry, const AiAircraft& parked)
{
    return gf_namesStatic(entry.callsign, entry.coupledCallsign, parked);
}

// The static parked strictly before the entry's aircraft.
bool lf_parkedEarlier(const AiAircraft& parked, const ParkingPlanEntry& entry, hh now)
{
    // A larger number of half hours means parked earlier: a static parked 6 half hours ago is
    // earlier than an entry of age 4. At equal ages the answer is false, and the callers then keep
    // the static.
    return gf_halfHoursSince(parked.parkedHh, now) > entry.age;
}

int lf_count(std::size_t n) { return static_cast<int>(n); }

// The stand's options keep the static of a learnt option: one of today within
// the window, or, when the window reaches back past midnight and today knows
// the aircraft, one of the day before in the window's part before midnight.
bool lf_optionsKeep(const Stand& stand, const AiAircraft& parked, hh now)
{
    // The wider of the two fits counts. It is capped at 47 so that the window never reaches back a
    // full day and meets the current slot again.
    const int window = std::min(std::max(realFitReached, softFitReached), lastSlot);
    bool todayKnows = false;
    for (const StandOption& o : stand.options) {
        if (!gf_optionUsable(o) || !gf_sameAirlineType(o, parked) || o.day != now.day)
            continue;
        todayKnows = true;
        int before = -1;
        if (testRange(o, now.halfHour, window, before))
            return true;
    }
    // With a window of 10 at half hour 4, 6 slots lie before midnight. The test below then starts
    // at slot 47 with a reach of 5, which ends at slot 42.
    const int beforeMidnight = window - now.halfHour; // slots of the day before in the window
    if (!todayKnows || beforeMidnight <= 0)
        return false;
    // Days run from 1 to 7, so day 1 follows day 7.
    const int dayBefore = now.day == 1 ? 7 : now.day - 1;
    return std::any_of(stand.options.begin(), stand.options.end(), [&](const StandOption& o) {
        int unused = -1;
        return gf_optionUsable(o) && gf_sameAirlineType(o, parked) && o.day == dayBefore &&
               testRange(o, lastSlot, beforeMidnight - 1, unused);
    });
}

// A staying static that goes after all leaves by the one path of the listed
// statics; one already on its way out is passed over.
void lf_listAndRemoveStayer(const StayingStatic& stayer)
{
    const auto found = std::find_if(statics.begin(), statics.end(), [&](const AiAircraft& s) {
        return s.standId == static_cast<std::uint32_t>(stayer.standId) && s.callsign == stayer.callsign &&
               s.simState == SimState::InSim;
    });
    if (found != statics.end())
        gf_listAndRemoveStatic(*found);
}

// Ids without a stand are passed over. The callers run this before aircraft are planned, so that
// stands already taken are marked by then.
void lf_planStandsOf(const std::vector<std::int32_t>& standIds)
{
    for (const std::int32_t id : standIds)
        if (Stand* stand = gf_standWithId(static_cast<std::uint32_t>(id)))
            stand->planAndBlockAdjacent();
}

} // namespace

// With 10 wanted and 3 live, 5 planned and 4 staying, the surplus is 2 and two plan entries go.
// With 2 wanted it is 10: all 5 entries, all 4 staying statics and one live aircraft go. The
// staying statics must have been sorted by lf_sortStayingStaticsByParkedTime before, because they
// are taken from the back. A surplus of zero or less removes nothing.
void lf_dropSurplus(int wanted)
{
    // Ascending age puts the oldest entry at the back, where pop_back takes it.
    gf_sortPlanByAgeAscending();
    int surplus = lf_count(liveStayers.size() + parkingPlan.size() + stayingStatics.size()) - wanted;
    for (; surplus > 0 && !(parkingPlan.empty() && stayingStatics.empty()); --surplus) {
        if (!parkingPlan.empty()) {
            parkingPlan.pop_back();
            continue;
        }
        lf_listAndRemoveStayer(stayingStatics.back());
        stayingStatics.pop_back();
    }
    // The surplus carries over from the loop above and is above zero here only when the plan and
    // the staying statics are both used up.
    if (!initialLoadOnlyPar.value) {
        for (; surplus > 0 && !liveStayers.empty(); --surplus) {
            // Copied, because pop_back destroys the element before its stand id is used for the
            // search.
            const LiveStayer stayer = liveStayers.back();
            liveStayers.pop_back();
            const auto live = std::find_if(acts.begin(), acts.end(), [&](const Act& a) {
                return a.standId == static_cast<std::uint32_t>(stayer.standId);
            });
            if (live != acts.end())
                gf_removeAct(*live);
        }
    }
}

void gf_listAndRemoveStatic(AiAircraft& parked)
{
    staticsToRemove.push_back({parked.callsign, static_cast<std::int32_t>(parked.standId)});
    gf_removeAct(parked);
}

void lf_sortStayingStaticsByParkedTime(hh now)
{
    // The sort is stable: statics of equal age keep the order in which they were settled, and that
    // order decides which of them lf_dropSurplus takes first.
    std::stable_sort(stayingStatics.begin(), stayingStatics.end(), [now](const StayingStatic& a, const StayingStatic& b) {
        return gf_halfHoursSince(a.parkedHh, now) < gf_halfHoursSince(b.parkedHh, now);
    });
}

// A static from parked traffic is fully settled here: it either stays and uses up its plan entry,
// or goes. A learnt static is only weighed against an entry for its stand or callsign. If it
// survives, it is not put among the staying statics yet; lf_renewStatic does that later, when the
// learnt statics are renewed too.
void lf_applyParkTrafficChanges(bool ptOnlyChanged, AiAircraft& parked, hh now)
{
    if (parked.simState != SimState::InSim)
        return;
    if (parked.fromPt) {
        // The aircraft has turned up in the live traffic, so its static would show it twice.
        if (liveTrafficIds.count(parked.planId) > 0) {
            gf_listAndRemoveStatic(parked);
            return;
        }
        const auto entry = std::find_if(parkingPlan.begin(), parkingPlan.end(), [&](const ParkingPlanEntry& e) {
            return lf_namedBy(e, parked) || (!e.registration.empty() && e.registration == parked.registration);
        });
        // Without an entry the aircraft is no longer parked. With an entry on another stand it has
        // moved: the static goes but the entry remains in the plan, so the aircraft is placed anew
        // on its new stand.
        if (entry == parkingPlan.end() || entry->standId != static_cast<std::int32_t>(parked.standId)) {
            gf_listAndRemoveStatic(parked);
            return;
        }
        lf_stay(parked);
        // The static already stands for this entry; left in the plan, the aircraft would be added
        // a second time.
        parkingPlan.erase(entry);
        return;
    }
    // On a toggle gf_adjustStaticParking has sent the learnt statics away before this walk, so
    // there is nothing to weigh.
    if (ptOnlyChanged)
        return;
    const auto entry = std::find_if(parkingPlan.begin(), parkingPlan.end(), [&](const ParkingPlanEntry& e) {
        return e.standId == static_cast<std::int32_t>(parked.standId) ||
               gf_namesStatic(e.callsign, "", parked);
    });
    if (entry == parkingPlan.end())
        return;
    // Only a different aircraft can push the static out, and only when the static parked before
    // it. The same aircraft keeps its static whatever the ages, and the entry is dropped.
    const bool other = !gf_equalsWithStar(entry->callsign, parked.callsign) || !gf_sameAirlineType(*entry, parked);
    if (other && lf_parkedEarlier(parked, *entry, now)) {
        gf_listAndRemoveStatic(parked);
        return;
    }
    parkingPlan.erase(entry);
}

// True means that the static is settled, either way, and that the caller must not look at it
// again. False means that the neighbour stand is unknown or that no planned aircraft there comes
// too close.
bool lf_checkAdjacentPlanned(AiAircraft& parked, std::int32_t neighbourId, hh now)
{
    const Stand* neighbour = gf_standWithId(static_cast<std::uint32_t>(neighbourId));
    if (neighbour == nullptr)
        return false;
    const double distance = gf_distanceNm(parked.standPosition, neighbour->position);
    const double ownHalfSpan = gf_halfWingspanNm(parked.type);
    // The two touch when the stands are closer than both half wingspans together: half spans of
    // 0.010 and 0.012 nm need 0.022, so stands 0.020 nm apart conflict. At exactly the sum there
    // is no conflict.
    const auto entry = std::find_if(parkingPlan.begin(), parkingPlan.end(), [&](const ParkingPlanEntry& e) {
        return e.standId == neighbourId && distance < gf_halfWingspanNm(e.type) + ownHalfSpan;
    });
    if (entry == parkingPlan.end())
        return false;
    if (lf_parkedEarlier(parked, *entry, now)) {
        gf_listAndRemoveStatic(parked);
    } else {
        lf_stay(parked);
        parkingPlan.erase(entry);
    }
    return true;
}

// The checks run from strongest to weakest and the first that applies settles the static: its
// callsign in live traffic, a plan entry on its own stand, a missing stand, a planned aircraft too
// close on a neighbouring stand, and last the learnt options of the stand. Each way out either
// lists the static for removal or adds it to the staying ones, so it is never in both lists.
void lf_renewStatic(hh now, AiAircraft& parked)
{
    // Statics from parked traffic were settled by lf_applyParkTrafficChanges, and a listed one has
    // already been sent away.
    if (parked.fromPt || parked.simState != SimState::InSim || lf_isListed(parked))
        return;
    // An empty callsign means there is none, so it must not match anything in the live set.
    const auto flies = [](const std::string& callsign) {
        return !callsign.empty() && liveTrafficCallsigns.count(callsign) > 0;
    };
    if (flies(parked.callsign1) || flies(parked.callsign2)) {
        gf_listAndRemoveStatic(parked);
        return;
    }
    const auto onStand = std::find_if(parkingPlan.begin(), parkingPlan.end(), [&](const ParkingPlanEntry& e) {
        return e.standId == static_cast<std::int32_t>(parked.standId);
    });
    // One stand holds one aircraft, so either the static goes and the entry stays, or the static
    // stays and the entry is erased. The same aircraft is kept however long it has stood; against
    // another one the earlier parked gives way.
    if (onStand != parkingPlan.end()) {
        if (gf_sameAirlineType(*onStand, parked) && lf_namedBy(*onStand, parked)) {
            lf_stay(parked);
            parkingPlan.erase(onStand);
        } else if (lf_parkedEarlier(parked, *onStand, now)) {
            gf_listAndRemoveStatic(parked);
        } else {
            lf_stay(parked);
            parkingPlan.erase(onStand);
        }
        return;
    }
    const Stand* stand = gf_standWithId(parked.standId);
    if (stand == nullptr) {
        gf_listAndRemoveStatic(parked);
        return;
    }
    // A copy: a settled neighbour erases a plan entry, never a stand.
    const std::vector<std::int32_t> neighbours = stand->adjacent;
    // The first neighbour with a conflict settles the static. Going on could list a static that
    // has just been kept.
    for (const std::int32_t neighbourId : neighbours)
        if (lf_checkAdjacentPlanned(parked, neighbourId, now))
            return;
    // No planned aircraft competes here, so what was learnt for the stand decides whether the
    // static may stay longer.
    if (lf_optionsKeep(*stand, parked, now))
        lf_stay(parked);
    else
        gf_listAndRemoveStatic(parked);
}

// Besides answering, this writes leavesNext of the stayer, and only on a match. Only options of
// today are considered, under the callsign given without its star.
bool lf_optionMatchesStayer(StayingStatic& stayer, hh now, const std::string& callsign, const Stand& stand,
                            const StandOption& option)
{
    if (!gf_optionUsable(option) || option.day != now.day || option.callsign != callsign ||
        !gf_sameAirlineType(option, stayer))
        return false;
    stayer.leavesNext = !gf_staysNext(stand, option, now);
    return true;
}

void lf_markLeavingStatics(hh now)
{
    for (StayingStatic& stayer : stayingStatics) {
        // Without a second callsign there is none to change to, so leavesNext stays false.
        if (stayer.callsign2.empty())
            continue;
        // The static no longer bears a name made from its first callsign, so the change has
        // already taken place.
        if (!stayer.callsign1.empty() && stayer.callsign.find(stayer.callsign1) == std::string::npos)
            continue;
        const Stand* stand = gf_standWithId(static_cast<std::uint32_t>(stayer.standId));
        if (stand == nullptr)
            continue;
        std::string callsign = stayer.callsign;
        // Options hold the plain callsign: "ABC12*" has to be compared as "ABC12".
        if (!callsign.empty() && callsign.back() == '*')
            callsign.pop_back();
        // The first option that matches decides; later ones are not asked.
        for (const StandOption& option : stand->options)
            if (lf_optionMatchesStayer(stayer, now, callsign, *stand, option))
                break;
    }
}

void lf_removeListedStatics()
{
    // Each listed static left when it was listed; what is left is the controls.
    if (!parkingPlan.empty())
        gf_disableParkingControls();
}

// The order of the steps matters. The live aircraft and their stands come first, then parked
// traffic, then the plan is filled up from what was learnt. Only then are the learnt statics
// weighed against the finished plan, the callsign changes made and the surplus dropped. Two cases
// end early: parked traffic only without a fetch, and parked traffic only once its changes are
// settled.
void gf_adjustStaticParking(bool ptOnlyChanged)
{
    // Taken once, so that all ages in this renewal are counted to the same half hour.
    const hh now = lf_logDayLine();
    lf_resetLiveTrafficLookups();
    gf_disableParkingControls();
    mainWindow.staticMark = false;
    gf_invalidateRegion(parkingBand);

    staticsToRemove.clear();
    stayingStatics.clear();
    liveStayers.clear();
    parkingPlan.clear();
    gf_startPlanMarks();

    const int wanted = gf_wantedStatics();
    gf_collectLiveStayers();
    if (!rtParkTrafficOnlyPar.value && wanted > 0 && lf_count(liveStayers.size()) > wanted) {
        const int more = lf_count(liveStayers.size()) - wanted;
        lf_showAndLog(fmt::format("Parking adjustments: {} more live ac than wanted", more));
        // With 12 live stayers and 10 wanted, 2 are asked to go. The list is then collected
        // afresh, as the old one still names those sent away.
        gf_removeSurplusLiveParked(more);
        liveStayers.clear();
        gf_collectLiveStayers();
    }
    std::vector<std::int32_t> liveStands;
    for (const LiveStayer& stayer : liveStayers)
        liveStands.push_back(stayer.standId);
    // Nor on a stand a live aircraft is taxiing into.
    for (const std::int32_t id : gf_standsOfLiveArrivals())
        liveStands.push_back(id);
    lf_planStandsOf(liveStands);

    const bool fetched = gf_fetchParkedTraffic();
    if (!fetched && rtParkTrafficOnlyPar.value) {
        // Nothing is known of the parked traffic: the statics stay as they are.
        gf_sortPlanByAgeDescending();
        return;
    }
    // A toggle of RT_PARKTRAFFIC_ONLY takes the learnt statics away.
    if (ptOnlyChanged)
        for (AiAircraft& parked : statics)
            if (!parked.fromPt && parked.simState == SimState::InSim)
                gf_listAndRemoveStatic(parked);
    if (fetched) {
        lf_planParkedTraffic();
        // By index: a removal never moves a static, but keep no reference across the walk.
        for (std::size_t i = 0; i < statics.size(); ++i)
            lf_applyParkTrafficChanges(ptOnlyChanged, statics[i], now);
        const int fromPt = lf_count(parkingPlan.size());
        gf_log(fmt::format("{} parking position{} from PT", fromPt, fromPt == 1 ? "" : "s"));
        // With parked traffic only, nothing learnt is added or weighed, so the renewal is complete
        // here.
        if (rtParkTrafficOnlyPar.value) {
            lf_showAndLog(fmt::format("ParkTraffic changes: {} to be removed, {} to be added", staticsToRemove.size(),
                                      parkingPlan.size()));
            lf_removeListedStatics();
            return;
        }
    }

    // At this point stayingStatics holds only statics from parked traffic, since the learnt ones
    // are settled further down. With 20 wanted and 3 live, 8 planned and 4 staying, present is 15
    // and the plan has room for 5 more. Learnt statics kept later come on top, which is why
    // lf_dropSurplus has to follow.
    const int present = lf_count(liveStayers.size() + parkingPlan.size() + stayingStatics.size());
    std::vector<std::int32_t> stayingStands;
    for (const StayingStatic& s : stayingStatics)
        stayingStands.push_back(s.standId);
    lf_planStandsOf(stayingStands);
    if (wanted - present > 0)
        lf_fillPlan(now, wanted, present);

    // Runs after lf_fillPlan, because each learnt static is weighed against the entries for its
    // stand and its neighbours.
    for (std::size_t i = 0; i < statics.size(); ++i)
        lf_renewStatic(now, statics[i]);

    lf_sortStayingStaticsByParkedTime(now);
    lf_markLeavingStatics(now);
    // A static that changes its callsign is planned again on the same stand with its age,
    // registration and both callsigns, and the present one is removed. The total stays the same,
    // as it moves from one list to the other.
    for (const StayingStatic& s : stayingStatics) {
        if (!s.leavesNext)
            continue;
        parkingPlan.push_back({0, gf_halfHoursSince(s.parkedHh, now), s.airline, s.type, s.standId, s.callsign1,
                               s.callsign2, s.registration, false, false});
        lf_listAndRemoveStayer(s);
    }
    // Done after the loop, because erasing inside it would upset the walk. It must come before
    // lf_dropSurplus, which would otherwise count these aircraft twice, here and in the plan.
    std::erase_if(stayingStatics, [](const StayingStatic& s) { return s.leavesNext; });

    lf_dropSurplus(wanted);

    // lf_dropSurplus left the plan with the youngest first; it is turned round for what follows.
    gf_sortPlanByAgeDescending();
    lf_showAndLog(fmt::format("Parking adjustments: {} to be removed, {} to be added\n", staticsToRemove.size(),
                              parkingPlan.size()));
    lf_removeListedStatics();
}

} // namespace apv
