// The creation gate. Its rules (the user aircraft, the live maximum, blocked
// callsigns, ghosts, the reference data) and the placement come with the
// engine's creation; until then an act with a track waits in the gate.
#include "engine/creation_gate.h"

#include "engine/engine_data.h"

#include <algorithm>

namespace apv {

void lf_creationGate(Act& act)
{
    if (act.track.empty()) {
        act.erase = true;
        return;
    }
    act.placeInSim();
}

// The act stays NotCreated: nothing is placed yet.
void Act::placeInSim() {}

bool lf_hasLiveOriginal(const std::string& callsign)
{
    if (callsign.empty())
        return false;
    const std::string original = callsign.substr(0, callsign.size() - 1);
    return std::any_of(acts.begin(), acts.end(), [&](const Act& a) {
        return a.callsign == original && a.simState != SimState::Removing;
    });
}

} // namespace apv
