#include "engine/parked_time.h"

#include "shell/main_window.h"
#include "engine/engine_data.h"

namespace apv {

// Parked times come with the engine's arrivals; the count is already true.
int gf_averageLiveParkedTime(bool update)
{
    int count = 0;
    for (const Act& act : acts)
        if (act.simState == SimState::InSim && act.phase == ActPhase::Parked)
            ++count;
    if (update)
        mainWindow.averageFitLive = -1.0f;
    return count;
}

} // namespace apv
