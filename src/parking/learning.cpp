// Real and soft learning of stand options from live traffic, with the gap
// filling between two sightings.
#include "parking/learning.h"

#include "foundation/log.h"
#include "foundation/settings.h"
#include "parking/park_airports.h"
#include "parking/stand_choice.h"
#include "parking/stand_updates.h"
#include "records/stand_option.h"
#include "records/stands.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace apv {

// An entry is found by hex id, and both places that append look for an existing one first, so an
// aircraft has one entry at most.
std::vector<RecentLearning> recentLearning;

namespace {

constexpr int slotsPerDay = HalfHourSet::slotCount;
// Soft learning of one aircraft waits this many half hours after its last learning.
constexpr int softLearningPause = 3;
constexpr double softLearningRadiusNm = 5;
constexpr double softLearningHeightFt = 2500;

// An entry exactly learnMemoryHalfHours old still counts, which makes 5 the largest gap that can
// be filled.
bool lf_stale(const LearnMemoryEntry& entry, hh at) { return gf_halfHoursSince(entry.at, at) > learnMemoryHalfHours; }

// The aircraft's entry while it can still fill a gap up to at; an older one is dropped.
LearnMemoryEntry* lf_memoryEntry(LearnMemory& memory, std::uint32_t hexId, hh at)
{
    const auto found = memory.find(static_cast<int>(hexId));
    if (found == memory.end())
        return nullptr;
    // Dropping happens on lookup, so a caller never sees an entry too old to fill from.
    if (lf_stale(found->second, at)) {
        memory.erase(found);
        return nullptr;
    }
    return &found->second;
}

// Keeps the memory to the aircraft learnt in the last few half hours.
void lf_remember(LearnMemory& memory, std::uint32_t hexId, LearnMemoryEntry entry, bool overwrite)
{
    // Ages are measured from the new entry's time. As stale entries go first, try_emplace below
    // can hold on only to one that is still able to fill a gap.
    std::erase_if(memory, [&](const auto& item) { return lf_stale(item.second, entry.at); });
    if (overwrite)
        memory[static_cast<int>(hexId)] = entry;
    else
        memory.try_emplace(static_cast<int>(hexId), entry);
}

// The half hours since the aircraft's last learning on this stand, filled in
// when they are few (1..5); the memory then points at `at`.
void lf_fillGap(Stand& stand, LearnMemory& memory, const Act& aircraft, hh at, std::int32_t optionId,
                bool insertWhenAbsent)
{
    LearnMemoryEntry* entry = lf_memoryEntry(memory, aircraft.hexId, at);
    if (entry == nullptr) {
        // A leaving aircraft passes false: its entry would be erased straight afterwards.
        if (insertWhenAbsent)
            lf_remember(memory, aircraft.hexId, {at, optionId}, false);
        return;
    }
    // Already learnt in this half hour, so there is nothing in between.
    if (entry->at == at)
        return;
    // Between 1 and 5 here, as equal times and stale entries are ruled out above. Last seen in 20
    // and now in 23 gives 3, and half hours 21 and 22 get filled.
    const int gap = gf_halfHoursSince(entry->at, at);
    const auto standId = static_cast<std::uint32_t>(stand.id);
    if (entry->at.day == at.day) {
        lf_backfillSameDay(at, aircraft, gap, standId, optionId);
        entry->at = at;
    } else {
        // The entry is replaced only after this call, which needs its old option id for the half
        // hours before midnight.
        lf_backfillAcrossMidnight(at, aircraft, gap, standId, entry->optionId, optionId);
        *entry = {at, optionId};
    }
}

// Registration, day and kind identify the option; airline, type and callsign are not compared.
// Options with id 0 are passed over.
StandOptions::iterator lf_optionOfDay(StandOptions& options, const Act& aircraft, hh at, bool soft)
{
    return std::find_if(options.begin(), options.end(), [&](const StandOption& o) {
        return o.id != 0 && o.day == at.day && o.registration == aircraft.registration && o.soft == soft;
    });
}

std::size_t lf_softOptionsOfDay(const StandOptions& options, std::int32_t day)
{
    return static_cast<std::size_t>(std::count_if(
        options.begin(), options.end(), [&](const StandOption& o) { return o.id != 0 && o.soft && o.day == day; }));
}

RecentLearning* lf_recentEntry(std::uint32_t hexId)
{
    const auto found = std::find_if(recentLearning.begin(), recentLearning.end(),
                                    [&](const RecentLearning& r) { return r.hexId == hexId; });
    return found == recentLearning.end() ? nullptr : &*found;
}

bool lf_holdsBack(const RecentLearning& entry, std::int32_t halfHour)
{
    // Adding slotsPerDay keeps the difference positive across midnight: with 48 slots, an entry of
    // 47 seen from 1 gives 2 and holds back. Differences 0, 1 and 2 hold back, 3 does not.
    return (halfHour - entry.halfHour + slotsPerDay) % slotsPerDay < softLearningPause;
}

void lf_appendRecent(std::uint32_t hexId, std::int32_t halfHour)
{
    // Cleans up only when the room is used up. If entries that still hold back fill it by
    // themselves, enough are cut from the front to leave one place, so the push never exceeds
    // recentLearningRoom.
    if (recentLearning.size() >= recentLearningRoom) {
        std::erase_if(recentLearning, [&](const RecentLearning& r) { return !lf_holdsBack(r, halfHour); });
        if (recentLearning.size() >= recentLearningRoom)
            recentLearning.erase(recentLearning.begin(),
                                 recentLearning.begin() +
                                     static_cast<std::ptrdiff_t>(recentLearning.size() - recentLearningRoom + 1));
    }
    recentLearning.push_back({hexId, halfHour});
}

void lf_forgetRecent(std::uint32_t hexId)
{
    const auto found = std::find_if(recentLearning.begin(), recentLearning.end(),
                                    [&](const RecentLearning& r) { return r.hexId == hexId; });
    // The last entry is copied over the one to remove and then popped, so nothing has to be
    // shifted. The order of the entries is not preserved.
    if (found == recentLearning.end())
        return;
    *found = recentLearning.back();
    recentLearning.pop_back();
}

} // namespace

// Three outcomes: no option for that day adds one, a learned option lacking the half hour gets it,
// and anything else returns false, with at most the memory changed. An arrival in 20 followed by a
// departure in 23 with fillGap ends with 20 to 23 set.
bool gf_addRealOption(std::uint32_t standId, const Act& aircraft, bool fillGap, hh at, bool leaving)
{
    try {
        // The registration is the key lf_optionOfDay searches by, so without one, different
        // aircraft would share an option.
        if (stands.empty() || aircraft.registration.empty() || aircraft.callsign.empty())
            return false;
        Stand* stand = gf_standWithId(standId);
        if (stand == nullptr || gf_isReservedStand(*stand))
            return false;
        StandOptions& options = stand->options;
        const auto option = lf_optionOfDay(options, aircraft, at, false);
        if (option == options.end()) {
            const std::int32_t id =
                gf_addOption(options, aircraft, false, at, aircraft.callsign, aircraft.registration);
            // An arrival starts the memory anew: an entry of an earlier visit would
            // keep the half hours up to its departure from being filled.
            lf_remember(stand->realMemory, aircraft.hexId, {at, id}, !leaving);
            gf_countStandUpdate();
            return true;
        }
        // The half hour is known, so no update is counted, but the memory must still follow: a
        // departure ends the visit, and another sighting moves the start of the next gap to now.
        // An option that was not learned gets no entry.
        if (option->halfHours.test(at.halfHour)) {
            if (leaving)
                stand->realMemory.erase(static_cast<int>(aircraft.hexId));
            else if (option->learned)
                lf_remember(stand->realMemory, aircraft.hexId, {at, option->id}, true);
            return false;
        }
        // Options of stock, add-on and hand-made files are never changed.
        if (!option->learned)
            return false;
        option->halfHours.set(at.halfHour);
        const std::int32_t optionId = option->id;
        if (fillGap)
            lf_fillGap(*stand, stand->realMemory, aircraft, at, optionId, !leaving);
        else if (!leaving)
            lf_remember(stand->realMemory, aircraft.hexId, {at, optionId}, true);
        // Comes after the filling, which needs the entry. Erased, it cannot link this visit to the
        // next one.
        if (leaving)
            stand->realMemory.erase(static_cast<int>(aircraft.hexId));
        gf_countStandUpdate();
        return true;
    } catch (const std::exception& e) {
        // The exception ends here and the caller just sees false, as if nothing had been learnt.
        gf_logWarning(fmt::format("Add real option exception, hh_now: {}, {}", at.halfHour, e.what()));
        return false;
    }
}

bool lf_addSoftOption(std::uint32_t standId, const Act& aircraft, bool fillGap, hh at)
{
    try {
        if (stands.empty())
            return false;
        Stand* stand = gf_standWithId(standId);
        if (stand == nullptr || gf_isReservedStand(*stand))
            return false;
        StandOptions& options = stand->options;
        const auto option = lf_optionOfDay(options, aircraft, at, true);
        if (option == options.end()) {
            // The limit applies to new options only; existing soft options can still gain half
            // hours below.
            if (lf_softOptionsOfDay(options, at.day) >= maxSoftOptionsPerDay)
                return false;
            const std::int32_t id = gf_addOption(options, aircraft, true, at, aircraft.callsign, aircraft.registration);
            // Existing entries are kept, which lets gaps across midnight close. Last seen in 47,
            // then in 1 of the new day, the entry still says 47; the next sighting in 2 fills half
            // hour 0 on the new option.
            lf_remember(stand->softMemory, aircraft.hexId, {at, id}, false);
            gf_countStandUpdate();
            return true;
        }
        if (option->halfHours.test(at.halfHour) || !option->learned)
            return false;
        option->halfHours.set(at.halfHour);
        // Passing true starts the memory at this sighting when the earlier entry is missing or too
        // old.
        if (fillGap)
            lf_fillGap(*stand, stand->softMemory, aircraft, at, option->id, true);
        gf_countStandUpdate();
        return true;
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("Add soft option exception, hh_now: {}, {}", at.halfHour, e.what()));
        return false;
    }
}

void lf_backfillSameDay(hh at, const Act& aircraft, int count, std::uint32_t standId, std::int32_t optionId)
{
    Stand* stand = gf_standWithId(standId);
    if (stand == nullptr)
        return;
    // With count 1 the loop does not run. The first refused half hour ends the filling, but `at`
    // is still updated after it.
    for (int back = count - 1; back >= 1; --back)
        if (!gf_updateOption(stand->options, gf_halfHoursBefore(at, back), optionId, aircraft.callsign))
            break;
    gf_updateOption(stand->options, at, optionId, aircraft.callsign);
}

void lf_backfillAcrossMidnight(hh at, const Act& aircraft, int count, std::uint32_t standId,
                               std::int32_t dayBeforeOptionId, std::int32_t optionId)
{
    Stand* stand = gf_standWithId(standId);
    if (stand == nullptr)
        return;
    // For `at` in half hour 1 and count 4 this visits 46 and 47 on the day before's option and 0
    // on the new day's. A refused half hour ends the loop, and `at` is not written here because
    // the callers have set it already.
    for (int back = count - 1; back >= 1; --back) {
        const hh slot = gf_halfHoursBefore(at, back);
        // The day before's option keeps its callsigns as they are.
        const bool dayBefore = slot.day != at.day;
        if (!gf_updateOption(stand->options, slot, dayBefore ? dayBeforeOptionId : optionId,
                             dayBefore ? std::string() : aircraft.callsign))
            break;
    }
}

// Being held back leaves the entry unchanged, so the pause runs from the last recorded half hour
// and repeated calls do not prolong it. Recorded in 20, the aircraft is due again in 23.
bool lf_softLearningDue(hh at, std::uint32_t hexId, bool force)
{
    RecentLearning* entry = lf_recentEntry(hexId);
    if (entry == nullptr) {
        lf_appendRecent(hexId, at.halfHour);
        return true;
    }
    if (!force && lf_holdsBack(*entry, at.halfHour))
        return false;
    entry->halfHour = at.halfHour;
    return true;
}

void gf_noteRecentLearning(std::uint32_t hexId, std::int32_t halfHour)
{
    if (RecentLearning* entry = lf_recentEntry(hexId))
        entry->halfHour = halfHour;
    else
        lf_appendRecent(hexId, halfHour);
}

// First tries to continue on the stand where the aircraft was soft-learnt lately, and only then
// lets gf_chooseStand pick one, subject to the pause.
void gf_learnSoftStand(const Act& aircraft, bool force)
{
    if (!learnSoftPar.value || !softLearningAllowed || parkAirport.code.empty())
        return;
    if (gf_distanceNm(aircraft.poseLatLon(), parkAirport.position()) > softLearningRadiusNm)
        return;
    // force lifts this height limit; the distance limit above applies regardless.
    if (!force && aircraft.heightAboveGround >= softLearningHeightFt)
        return;
    if (aircraft.standId != 0)
        return;
    const hh at = currentHh.load();
    // The first stand with a usable memory entry decides. The lookup also drops this aircraft's
    // stale entries on the stands passed on the way.
    for (Stand& stand : stands) {
        const LearnMemoryEntry* entry = lf_memoryEntry(stand.softMemory, aircraft.hexId, at);
        if (entry == nullptr)
            continue;
        // Continuing on the same stand does not wait for the pause, but it restarts it. If nothing
        // can be added here, the search ends and the general path below takes over.
        if (entry->at != at && lf_addSoftOption(static_cast<std::uint32_t>(stand.id), aircraft, true, at)) {
            gf_noteRecentLearning(aircraft.hexId, at.halfHour);
            return;
        }
        break;
    }
    // Records the half hour before anything is learnt, so the returns below leave the pause
    // running and the search over the stands is not repeated on each call.
    if (!lf_softLearningDue(at, aircraft.hexId, false))
        return;
    // Known there by a real option around this half hour: nothing to guess.
    for (const Stand& stand : stands)
        if (gf_findOptionByRegistration(stand.options, at.day, at.halfHour, aircraft.registration) !=
            stand.options.end())
            return;
    const Stand* stand = gf_chooseStand(at, aircraft, true);
    if (stand == nullptr)
        return;
    // A refused option, for instance at the daily limit, takes the recorded half hour back, so the
    // next call may try again at once.
    if (!lf_addSoftOption(static_cast<std::uint32_t>(stand->id), aircraft, false, at))
        lf_forgetRecent(aircraft.hexId);
}

// Stands and their options are searched in stored order and the first match wins. Without a match
// callsign1 and callsign2 keep what they held.
void lf_searchForCoupledCsAroundThisTime(hh at, Act& aircraft)
{
    const int window = aircraft.category == Heavy ? 14 : 10;
    HalfHourSet mask;
    try {
        // The window is cut off at the ends of the day and does not wrap: a Heavy in half hour 5
        // gets 0 to 19, another aircraft 0 to 15.
        for (int slot = std::max(0, at.halfHour - window); slot <= std::min(slotsPerDay - 1, at.halfHour + window);
             ++slot)
            mask.set(slot);
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("lf_searchForCoupledCsAroundThisTime {}", e.what()));
    }
    // A copy, so the aircraft keeps its callsign with the '_'.
    std::string callsign = aircraft.callsign;
    if (!callsign.empty() && callsign.back() == '_')
        callsign.pop_back();
    for (const Stand& stand : stands)
        for (const StandOption& o : stand.options)
            if (o.id != 0 && o.day == at.day && (o.halfHours & mask).any() && o.airline == aircraft.airline &&
                !o.coupledCallsign.empty() && (callsign == o.callsign || callsign == o.coupledCallsign)) {
                // Both are taken in the option's own order, whichever of the two matched.
                aircraft.callsign1 = o.callsign;
                aircraft.callsign2 = o.coupledCallsign;
                return;
            }
}

} // namespace apv
