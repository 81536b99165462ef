#pragma once
// The creation gate that an act not yet in the simulator passes once a tick:
// it waits, is dropped, or is placed.
#include "engine/aircraft.h"

#include <string>

namespace apv {

// One gate pass of a NotCreated act (main-loop thread).
void lf_creationGate(Act& act);
// An act carries the callsign without its last character and is not being removed.
bool lf_hasLiveOriginal(const std::string& callsign);

} // namespace apv
