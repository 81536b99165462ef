/*
 * Defines the run's shared atomic values and what they hold until first written.
 */
#include "shell/window_values.h"

namespace apv {

std::atomic<int> maxLiveAtStart{-1};
std::atomic<int> savedLateralRange{40};
std::atomic<int> flightSeconds{0};
std::atomic<std::int64_t> lastSimTimeSeconds{0};
std::atomic<std::int64_t> simTimeSeconds{0};

} // namespace apv
