#pragma once
// The results queue: what the simulator link and the traffic reader (its
// blocked callsigns) report to the engine, which works it on the main loop.
#include "records/sim_results.h"

#include <mutex>
#include <vector>

namespace apv {

// May be held while taking simConnectMutex, never the other way round.
extern std::mutex simResultsMutex;
extern std::vector<SimResult> simResults;

// Appends to simResults under simResultsMutex; any thread.
void gf_pushSimResult(const SimResult& result);

} // namespace apv
