#include "app/live_removal.h"

#include "engine/engine_data.h"
#include "engine/removals.h"

namespace apv {

void gf_removeAllLive()
{
    for (Act& act : acts) {
        if (act.simState == SimState::InSim)
            gf_removeAct(act);
        else if (act.simState == SimState::Creating && !gf_dropQueuedLiveCreation(act.callsign))
            act.removeWhenCreated = true;
    }
}

} // namespace apv
