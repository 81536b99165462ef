// How long the live aircraft have stood at their stands.
#include "engine/parked_time.h"

#include "engine/engine_data.h"
#include "foundation/week_slot.h"
#include "shell/main_window.h"

namespace apv {

namespace {

constexpr std::int32_t monday = 1;
constexpr std::int32_t sunday = 7;

// x lies later in the week than y; of a Sunday and a Monday the Monday is the later.
bool lf_laterInWeek(hh x, hh y)
{
    if (x.day == monday && y.day == sunday)
        return true;
    if (x.day == sunday && y.day == monday)
        return false;
    return x.day != y.day ? x.day > y.day : x.halfHour > y.halfHour;
}

} // namespace

int gf_averageLiveParkedTime(bool show)
{
    const hh now = currentHh.load();
    int count = 0;
    int halfHours = 0;
    for (const Act& act : acts) {
        if (act.simState != SimState::InSim || act.phase != ActPhase::Parked)
            continue;
        ++count;
        if (!lf_laterInWeek(act.parkedHh, now))
            halfHours += gf_hhDistance(act.parkedHh, now);
    }
    if (show) {
        const float average = count == 0 ? -1.0f : static_cast<float>(halfHours) / (2.0f * count) + 0.5f;
        if (mainWindow.averageFitLive.exchange(average) != average)
            gf_invalidateRegion(parkingBand);
    }
    return count;
}

} // namespace apv
