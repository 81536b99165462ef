#pragma once
// The waits and the clock of the live-traffic client. Tests put fake ones in
// before any reader starts.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace apv {

// Sleeps the given time; ends early once stop (when given) is set, so the exit
// does not wait out a long interval of the service.
using RtSleepFn = std::function<void(std::chrono::milliseconds, const std::atomic<bool>* stop)>;
extern RtSleepFn rtSleep;
extern std::function<std::int64_t()> rtNow;

// Waits ms milliseconds through rtSleep; nothing for 0 or less.
void gf_rtWait(std::int64_t ms, const std::atomic<bool>* stop = nullptr);

} // namespace apv
