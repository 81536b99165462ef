#pragma once
// Building the AircraftInfo of any traffic record from its identity head.
#include "records/aircraft.h"

namespace apv {

// The head's texts, the type's half span, and the step counts and pitches of
// the type's category (the pitches 2.5 % and 5 % steeper or flatter, drawn
// from the calling thread's generator). category stays Large: each caller
// stores the category it wants. Any thread.
AircraftInfo gf_makeAircraftInfo(const AircraftBase& source);

} // namespace apv
