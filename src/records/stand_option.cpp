// The option list of one stand: adding, updating and the half-hour tests.
#include "records/stand_option.h"

#include "foundation/log.h"
#include "refdata/lookups.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace apv {

namespace {

constexpr int lastSlot = HalfHourSet::slotCount - 1;

std::string lf_withoutTrailingUnderscore(std::string callsign)
{
    // Takes off one underscore at most: "KLM12__" becomes "KLM12_".
    if (!callsign.empty() && callsign.back() == '_')
        callsign.pop_back();
    return callsign;
}

// Days run 1 to 7, so the day before 1 is 7 and the day after 7 is 1.
int lf_dayBefore(int day) { return day == 1 ? 7 : day - 1; }
int lf_dayAfter(int day) { return day == 7 ? 1 : day + 1; }

bool lf_holds(const StandOption& o, int day, int slot) { return o.day == day && o.halfHours.test(slot); }

// A half hour outside 0..47 throws std::out_of_range, whatever the options hold.
void lf_checkSlot(int slot) { HalfHourSet().test(slot); }

// Keeps the first callsign and the latest different one. With "A" held, "B" becomes the coupled
// callsign and a later "C" replaces it, while a repeated "A" changes nothing.
void lf_mergeCallsign(StandOption& option, const std::string& callsign)
{
    if (callsign.empty())
        return;
    if (option.callsign.empty())
        option.callsign = callsign;
    else if (callsign != option.callsign && callsign != option.coupledCallsign)
        option.coupledCallsign = callsign;
}

// The innermost memo living on this thread, null when there is none. Being thread_local, it needs
// no lock.
thread_local RegistrationMemo* activeMemo = nullptr;

std::optional<DbaseRecord> lf_lookUpRegistration(const std::string& registration)
{
    std::optional<DbaseRecord> record;
    for (const std::string& spelling : gf_registrationVariants(registration))
        if (gf_findDbaseRecord(record, spelling)) {
            if (!record->opr.empty())
                record->airline = record->opr;
            break;
        }
    return record;
}
} // namespace

// Memos nest as a stack: the new one becomes active and keeps the one before. It starts empty and
// does not consult the outer one's answers.
RegistrationMemo::RegistrationMemo() : outer_(activeMemo) { activeMemo = this; }

// Puts the outer memo back, so memos must end in reverse order of their making and on the thread
// that made them.
RegistrationMemo::~RegistrationMemo() { activeMemo = outer_; }

std::optional<DbaseRecord> gf_registrationRecord(const std::string& registration)
{
    if (registration.empty())
        return std::nullopt;
    if (activeMemo == nullptr)
        return lf_lookUpRegistration(registration);
    // A registration the data base does not know is remembered too, as an empty optional. That is
    // why the test is on whether the entry was added and not on whether it holds a record.
    const auto [it, added] = activeMemo->answers.try_emplace(registration);
    if (added)
        it->second = lf_lookUpRegistration(registration);
    return it->second;
}

void lf_emplaceOption(StandOptions& options, std::string airline, std::string type, std::string registration,
                      std::string callsign, HalfHourSet halfHours, std::int32_t id, std::int32_t day, bool learned,
                      bool soft)
{
    StandOption& o = options.emplace_back();
    o.airline = std::move(airline);
    o.type = std::move(type);
    o.registration = std::move(registration);
    o.callsign = std::move(callsign);
    o.halfHours = halfHours;
    o.id = id;
    o.day = day;
    o.learned = learned;
    o.soft = soft;
}

std::int32_t gf_addOption(StandOptions& options, const AircraftBase& aircraft, bool soft, hh at,
                          const std::string& callsign, const std::string& registration)
{
    std::string stripped = lf_withoutTrailingUnderscore(callsign);
    HalfHourSet halfHours;
    // Done before the list is touched, so a half hour out of range throws with the options
    // unchanged.
    halfHours.set(at.halfHour);
    // The next id is taken from the last option, so disabled ones, whose id is 0, must not stand
    // at the end. Ids 1, 2, 0, 0 shrink to 1, 2 and the new option gets 3; in 1, 0, 3 the middle
    // one stays and the new id is 4.
    while (!options.empty() && options.back().id == 0)
        options.pop_back();
    const std::int32_t id = options.empty() ? 1 : options.back().id + 1;
    std::string airline = aircraft.airline;
    std::string type = aircraft.type;
    // The record is a copy of what a memo holds, so moving its strings out leaves the remembered
    // answer whole.
    if (std::optional<DbaseRecord> record = gf_registrationRecord(registration)) {
        airline = std::move(record->airline);
        type = std::move(record->type);
    }
    lf_emplaceOption(options, std::move(airline), std::move(type), registration, std::move(stripped), halfHours, id,
                     at.day, true, soft);
    return id;
}

bool gf_updateOption(StandOptions& options, hh at, std::int32_t id, const std::string& callsign)
{
    try {
        // The test for 0 keeps a call with id 0 from finding a disabled option.
        const auto found =
            std::find_if(options.begin(), options.end(), [&](const StandOption& o) { return o.id != 0 && o.id == id; });
        if (found == options.end())
            return false;
        // Set before the callsign is merged: a bad half hour throws here, and the catch below
        // returns false with the callsigns untouched.
        found->halfHours.set(at.halfHour);
        lf_mergeCallsign(*found, callsign);
        return true;
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("Update Option exception {} {}", gf_hhText(at), e.what()));
        return false;
    }
}

bool gf_hhFreeInOptions(const StandOptions& options, hh at)
{
    // The loop tests the slot only on an enabled option of the same day, so without this check a
    // bad half hour would pass as free on an empty list.
    lf_checkSlot(at.halfHour);
    for (const StandOption& o : options)
        if (o.id != 0 && lf_holds(o, at.day, at.halfHour))
            return false;
    return true;
}

bool lf_optionMatches(const std::string& callsign, const AircraftBase& aircraft, const StandOption& option)
{
    if (option.id == 0 || option.soft)
        return false;
    // One callsign hit is enough, but airline and type must both agree. The caller has to rule out
    // an empty callsign, which would equal the empty coupled callsign of many options.
    return option.callsign == callsign || option.coupledCallsign == callsign ||
           (option.airline == aircraft.airline && option.type == aircraft.type);
}

bool gf_anyOptionMatches(const StandOptions& options, const std::string& callsign, const AircraftBase& aircraft)
{
    if (callsign.empty())
        return false;
    return std::any_of(options.begin(), options.end(),
                       [&](const StandOption& o) { return lf_optionMatches(callsign, aircraft, o); });
}

StandOptions::const_iterator gf_findOptionByRegistration(const StandOptions& options, std::int32_t day,
                                                         std::int32_t halfHour, const std::string& registration)
{
    // Checked up front because the search reaches a slot test only for options whose registration
    // fits.
    lf_checkSlot(halfHour);
    const auto near = [&](const StandOption& o) {
        if (lf_holds(o, day, halfHour))
            return true;
        // An option covers one day, so a neighbour across midnight is looked for under the other
        // day. For day 1, slot 0, the neighbours are day 7, slot 47 and day 1, slot 1.
        const bool before = halfHour > 0 ? lf_holds(o, day, halfHour - 1) : lf_holds(o, lf_dayBefore(day), lastSlot);
        const bool after = halfHour < lastSlot ? lf_holds(o, day, halfHour + 1) : lf_holds(o, lf_dayAfter(day), 0);
        return before || after;
    };
    return std::find_if(options.begin(), options.end(), [&](const StandOption& o) {
        return o.id != 0 && !o.soft && o.registration == registration && near(o);
    });
}

bool testRange(const StandOption& option, int start, int offset, int& out)
{
    out = -1;
    try {
        // The scan stops at slot 0, and a negative start leaves it nothing to test. A start above
        // 47 throws in the test and ends in the catch.
        const int lower = std::max(start - offset, 0);
        for (int slot = start; slot >= lower; --slot)
            if (option.halfHours.test(slot))
                return true;
        // Reached only when no slot was set, so a hit leaves out at -1. Start 3 with offset 10
        // tests slots 3 to 0 and gives 7, the slots 47 to 41 of the day before.
        if (start >= 0 && start - offset < 0)
            out = std::min(offset - start, 46);
        return false;
    } catch (const std::exception& e) {
        gf_logLine(fmt::format("{}exception {} in testRange, start: {}, offset: {}", warningPrefix, e.what(), start,
                               offset));
        out = -1;
        return false;
    }
}

} // namespace apv
