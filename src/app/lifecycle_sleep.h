#pragma once
// The one sleep of the start-up, run start and exit waits, so tests can run
// them on a fake clock.
#include <chrono>

namespace apv {

// Sleeps the given time from now; tests put a recorder here.
extern void (*lifecycleSleep)(std::chrono::milliseconds pause);

// Sleeps whole in slices of at most 100 ms; returns false (at once after the
// slice) when an exit is requested or the user closed the window.
bool gf_sleepUnlessExit(std::chrono::milliseconds pause);

} // namespace apv
