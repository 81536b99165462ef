#pragma once
// The engine's side of the simulator's results.
namespace apv {

// Under simResultsMutex: handles every waiting result in order and empties
// the list. Engine tick and the idle path of the main loop.
void gf_processSimResults();

} // namespace apv
