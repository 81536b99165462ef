#pragma once
// Whether the livery indexes of this process are built.
#include <atomic>

namespace apv {

// False at program start; the window clears it when a rescan or a change of
// edition makes the next start build them again.
// Written by the window, read by the start-up thread.
extern std::atomic<bool> liveryIndexesBuilt;

} // namespace apv
