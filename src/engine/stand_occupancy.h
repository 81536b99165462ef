#pragma once
// Which live aircraft holds a stand of the park airport. Only the aircraft
// that occupies a stand frees it, on whichever path it leaves: a static, or
// an act that merely names the stand, leaves the flag alone. Main-loop thread.
#include "records/aircraft.h"

namespace apv {

struct Stand;

// The act stands on the stand: occupied, with the act as its occupant.
void gf_occupyStand(const AiAircraft& aircraft, Stand& stand);
// Frees the stand (by the aircraft's standId) when the aircraft is its occupant.
void gf_freeStandOf(const AiAircraft& aircraft);

} // namespace apv
