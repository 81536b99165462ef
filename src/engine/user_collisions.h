#pragma once
// Aircraft removed because they come too close to the user aircraft, on the
// ground or in the air. Main-loop thread.
#include "records/aircraft.h"

namespace apv {

// Ground aircraft too close to the user aircraft on the ground; at most one a call.
void gf_removeCollidingWithUser();
// True when it removed the act because it comes near the airborne user aircraft.
bool gf_removeNearUserAircraft(Act& act);

// The user position at the last collision check against the statics.
extern LatLon lastUserStaticCheckPosition;

} // namespace apv
