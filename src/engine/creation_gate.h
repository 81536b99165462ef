#pragma once
// The creation gate that an act not yet in the simulator passes once a tick:
// it waits, is dropped, or is placed; and the live maximum. Main-loop thread.
#include "records/aircraft.h"

#include <string>

namespace apv {

// One gate pass of a NotCreated act.
void lf_creationGate(Act& act);
// An act carries the callsign without its last character and is not being removed.
bool lf_hasLiveOriginal(const std::string& callsign);
// Removes the InSim act farthest from the user aircraft beyond the threshold
// (nm); true when there is none.
bool lf_removeFarthestAct(double thresholdNm);
// Removes acts until the InSim acts are within MAX_LIVE (called when MAX_LIVE
// changes and by the park airport handling).
void gf_trimToMaxLive();

} // namespace apv
