// How long the live aircraft have stood at their stands.
#include "engine/parked_time.h"

#include "foundation/week_slot.h"
#include "records/engine_data.h"
#include "shell/main_window.h"

namespace apv {

// Returns the count whether or not show is set; only the window's average depends on it.
int gf_averageLiveParkedTime(bool show)
{
    const hh now = currentHh.load();
    int count = 0;
    int halfHours = 0;
    for (const Act& act : acts) {
        if (act.simState != SimState::InSim || act.phase != ActPhase::Parked)
            continue;
        ++count;
        halfHours += gf_halfHoursSince(act.parkedHh, now);
    }
    if (show) {
        // Two half hours make an hour: three aircraft at 2, 4 and 6 give 12 / 6 + 0.5 = 2.5.
        const float average = count == 0 ? -1.0f : static_cast<float>(halfHours) / (2.0f * count) + 0.5f;
        // exchange returns the old value, so the band is redrawn only on a change.
        if (mainWindow.averageFitLive.exchange(average) != average)
            gf_invalidateRegion(parkingBand);
    }
    return count;
}

} // namespace apv
