#pragma once
// Values of the run that the window's controls read and write besides the
// settings: the set-up takes the first two, the main loop counts the seconds.
#include <atomic>
#include <cstdint>

namespace apv {

// MAX_LIVE outside any park airport's overrides; the parking restores MAX_LIVE
// from it when it leaves the park airport.
extern std::atomic<int> maxLiveAtStart;
// LATERAL_RANGE as the user set it, kept while the automatic range is on.
extern std::atomic<int> savedLateralRange;
// Seconds of running flight, counted by the main loop (0 to 86399).
extern std::atomic<int> flightSeconds;
// The simulator time from which the main loop last derived a time shift;
// 0 makes the next simulator second derive it again.
extern std::atomic<std::int64_t> lastSimTimeSeconds;
// The simulator's zulu date and time in seconds since 1970, written by the
// simulator link from the user aircraft's data.
extern std::atomic<std::int64_t> simTimeSeconds;

} // namespace apv
