// The parking maximum and the live parked aircraft at a renewal.
#include "engine/parked_limits.h"

#include "engine/removals.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/week_slot.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "shell/main_window.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace apv {

std::vector<LiveStayer> liveStayers;

namespace {

constexpr std::int64_t ticksPerSecond = 10'000'000;
constexpr std::int32_t heavyStayMinutes = 180;
constexpr std::int32_t otherStayMinutes = 90;

// Acts still being created or already being removed do not count as parked.
bool lf_parkedInSim(const Act& act) { return act.phase == ActPhase::Parked && act.simState == SimState::InSim; }

// Whole seconds, the rest cut off, so two acts parked within the same second can compare as equal.
std::int64_t lf_secondsParked(const Act& act, std::int64_t now) { return (now - act.parkedSince) / ticksPerSecond; }

// The half hours since it parked, counted forward through the week's wrap; a
// key of its own for each static, so that the order is a strict weak one.
int lf_ageOf(const AiAircraft& a, hh now) { return gf_halfHoursSince(a.parkedHh, now); }

} // namespace

std::int64_t gf_steadyClockTicks()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, ticksPerSecond>>;
    // The steady clock has an arbitrary start and ignores changes of the wall clock, so only
    // differences between two of these values mean anything.
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void lf_sortStaticsByParkedTime(std::vector<AiAircraft>& list)
{
    // Read once for the whole sort: if the half hour changed between two comparisons, the ages
    // would no longer give a consistent order.
    const hh now = currentHh.load();
    std::sort(list.begin(), list.end(),
              [now](const AiAircraft& x, const AiAircraft& y) { return lf_ageOf(x, now) < lf_ageOf(y, now); });
}

// Removes at most one live act and one static a call, so a larger excess shrinks over several
// calls. newlyParked counts an aircraft that is not InSim yet; an arrival is already in the live
// count, hence its 0.
void lf_checkMaxPark(int newlyParked)
{
    if (rtParkTrafficOnlyPar.value)
        return;
    int live = 0;
    for (const Act& act : acts)
        if (lf_parkedInSim(act))
            ++live;
    const int maxPark = mainWindow.maxPark;
    if (!initialLoadOnlyPar.value && maxPark > 0 && newlyParked + live > maxPark) {
        const std::int64_t now = gf_steadyClockTicks();
        Act* longest = nullptr;
        // On a tie the act found first stays the choice, as only a strictly longer time replaces
        // it.
        for (Act& act : acts)
            if (lf_parkedInSim(act) && (longest == nullptr || lf_secondsParked(act, now) > lf_secondsParked(*longest, now)))
                longest = &act;
        if (longest != nullptr) {
            gf_log(fmt::format("{:}: {:8} max park exceeded, removed", gf_standText(longest->standId),
                               longest->callsign));
            gf_removeAct(*longest);
        }
    }
    // Statics on their way out make no room a second time.
    const auto inSim = [](const AiAircraft& s) { return s.simState == SimState::InSim; };
    const auto staticCount = static_cast<int>(std::count_if(statics.begin(), statics.end(), inSim));
    // With a maximum of 20, one newly parked, 14 live and 6 statics make 21, so a static goes
    // although the live ones alone fit.
    if (staticCount == 0 || newlyParked + live + staticCount <= maxPark)
        return;
    // Reorders statics itself, so a pointer or index into it taken before this call may mean
    // another aircraft afterwards. The latest parked come first, which is why the search below
    // runs from the back.
    lf_sortStaticsByParkedTime(statics);
    const auto earliest = std::find_if(statics.rbegin(), statics.rend(), inSim);
    if (earliest != statics.rend())
        gf_removeAct(*earliest);
}

void gf_collectLiveStayers()
{
    liveStayers.clear();
    const std::int64_t now = gf_steadyClockTicks();
    for (Act& act : acts) {
        if (!lf_parkedInSim(act))
            continue;
        std::int32_t minutes = 0;
        // An act that approached its stand is kept however long it has stood, and is listed with 0
        // minutes.
        if (!act.approachedStand) {
            minutes = static_cast<std::int32_t>(lf_secondsParked(act, now) / 60);
            const std::int32_t limit = act.category == Heavy ? heavyStayMinutes : otherStayMinutes;
            // The limit itself is still allowed: a Heavy stays at 180 minutes and goes at 181, the
            // others go at 91.
            if (!initialLoadOnlyPar.value && minutes > limit) {
                // The loop goes on over acts after this, so gf_removeAct must not take elements
                // out of the list.
                gf_removeAct(act);
                continue;
            }
        }
        liveStayers.push_back({act.callsign, static_cast<std::int32_t>(act.standId), minutes});
    }
    std::stable_sort(liveStayers.begin(), liveStayers.end(),
                     [](const LiveStayer& a, const LiveStayer& b) { return a.minutesParked < b.minutesParked; });
}

void gf_removeSurplusLiveParked(int n)
{
    std::vector<const Act*> parked;
    for (const Act& act : acts)
        if (lf_parkedInSim(act))
            parked.push_back(&act);
    const std::int64_t now = gf_steadyClockTicks();
    std::stable_sort(parked.begin(), parked.end(), [now](const Act* a, const Act* b) {
        return lf_secondsParked(*a, now) > lf_secondsParked(*b, now);
    });
    // The choice is finished before the first removal, and kept as hex ids, so the second pass
    // does not depend on the sorted pointers.
    std::set<std::uint32_t> chosen;
    // An n above the number parked takes them all; zero or a negative n takes none.
    for (std::size_t i = 0; i < parked.size() && static_cast<int>(i) < n; ++i)
        chosen.insert(parked[i]->hexId);
    for (Act& act : acts)
        if (chosen.count(act.hexId) > 0) {
            gf_log(fmt::format("live parked {} at {} removed", act.longDisplayText(), gf_standText(act.standId)));
            gf_removeAct(act);
        }
}

} // namespace apv
