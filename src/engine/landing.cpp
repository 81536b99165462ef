// The touchdown of an act. Nothing happens yet: the landing comes with the
// engine's approach and landing.
#include "engine/aircraft.h"

namespace apv {

void Act::landed() {}

} // namespace apv
