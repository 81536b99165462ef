#pragma once
// Saving the park airport's entry of the park airports list. Besides the
// main-loop thread, the simulator link thread does it when it records the
// user's stand as the reserved stand, so both take parkAirportsMutex around
// the list's front entry and the file.
#include "parking/park_airports.h"

namespace apv {

// Writes the front entry of parkAirports (with its reserved stand) into
// my_park_airports.txt, creating the file when it is missing. The caller
// holds parkAirportsMutex; the list must not be empty.
void gf_writeParkAirports();

} // namespace apv
