// Taking every live aircraft of the run out of the simulator.
#include "app/live_removal.h"

#include "engine/creation_drops.h"
#include "engine/removals.h"
#include "records/engine_data.h"
#include "simlink/queues.h"

namespace apv {

void gf_removeAllLive()
{
    // A drop moves the last act into the dropped one's place: the walk starts
    // again, and what it has handled it passes over the next time.
    for (std::size_t i = 0; i < acts.size();) {
        Act& act = acts[i];
        if (act.simState == SimState::InSim) {
            gf_removeAct(act);
        } else if (act.simState == SimState::Creating && !act.removeWhenCreated) {
            if (gf_dropQueuedLiveCreation(act.callsign)) {
                i = 0;
                continue;
            }
            gf_removeAct(act);
        } else if (act.simState == SimState::Recreating) {
            // Its old object goes already; it must not come back.
            gf_removeAct(act);
        }
        ++i;
    }
}

void gf_removeRunAircraft()
{
    gf_removeAllLive();
    gf_removeAllStatics();
    // No tick paces them any more: the link gets them all at once.
    while (!objectIdsToRemove.empty()) {
        gf_queueRemoveAircraft(objectIdsToRemove.front());
        objectIdsToRemove.pop_front();
    }
}

} // namespace apv
