#pragma once
// The configurations a take-off roll starts with: from the taxi, and from the
// landing roll of a touch-and-go.
#include "records/aircraft.h"

namespace apv {

// The reports show a landing roll taking off again: the phase becomes Taxi
// (the phase before is kept), the roll takes the climb throttle, flaps 1 and
// the take-off lights; spoilers and the touchdown's levers go back to 0 so
// that the aircraft does not climb away with them out.
void gf_startTouchAndGo(Act& act);

} // namespace apv
