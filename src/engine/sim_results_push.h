#pragma once
// The engine's entry for results from other threads (the simulator link, the
// traffic reader's blocked callsigns).
#include "simlink/sim_results.h"

namespace apv {

// Appends to simResults under simResultsMutex; any thread.
void gf_pushSimResult(const SimResult& result);

} // namespace apv
