#pragma once
// What "now" is while the user replays live traffic with a time shift: the time of
// the newest traffic data instead of the system clock. The flags and the stamp
// live here so the foundation needs nothing of the live-traffic client; other
// threads write them while the clock reads them, hence atomics.
#include <atomic>
#include <cstdint>

namespace apv {

// Set by the live-traffic login when the licence is professional (it allows time shifting).
extern std::atomic<bool> rtProfessional;
// Set by the time-shift edit box while a shift of more than 0 minutes is set.
extern std::atomic<bool> timeShiftActive;
// The time stamp of the newest parsed traffic line (seconds, with a fraction); 0 after
// an empty batch. The live-traffic client's TrafficClient::latestTimestamp is meant
// to be this very value (a reference to it), so there is one stamp, not two.
extern std::atomic<double> latestTrafficTimestamp;

struct TimeSourceNow {
    std::int64_t t = 0; // seconds since 1970, UTC
    bool traffic = false; // t is the traffic's time, not the system clock
};

// Traffic time (cut to whole seconds) when professional, shifted and the stamp is
// not 0; otherwise the system clock.
TimeSourceNow gf_timeSourceNow();

} // namespace apv
