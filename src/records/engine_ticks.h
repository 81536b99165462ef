#pragma once
// The engine's clock: one tick per 10 ms main-loop cycle while a flight runs.
#include <atomic>

namespace apv {

// Written by the engine tick; the traffic reader reads it to stamp due ticks.
extern std::atomic<int> engineTicks;

} // namespace apv
