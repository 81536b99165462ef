#pragma once
// The running number of the static aircraft built: each static's hex id.
#include <cstdint>

namespace apv {

// 0 at program start; 1..9999 once used. Main-loop thread only.
extern std::uint32_t staticRunningNumber;

// Increases the number and returns it, passing over the hex ids of the
// statics there still are (a static kept over many renewals would otherwise
// share its id with a new one, and results are bound by hex id). After 9999
// it starts again at 1, never at 0: the simulator link takes hex id 0 for
// "not ours", so a static with it would never be recognised.
std::uint32_t gf_nextStaticRunningNumber();

} // namespace apv
