#include "foundation/time_source.h"

#include "foundation/time.h"

namespace apv {

std::atomic<bool> rtProfessional{false};
std::atomic<bool> timeShiftActive{false};
std::atomic<double> latestTrafficTimestamp{0.0};

static_assert(std::atomic<double>::is_always_lock_free, "the stamp is read as one 64-bit value");

TimeSourceNow gf_timeSourceNow()
{
    if (rtProfessional.load() && timeShiftActive.load()) {
        const double stamp = latestTrafficTimestamp.load();
        // A stamp far outside any clock's range is no time at all: keep the system clock.
        if (stamp > -9.2e18 && stamp < 9.2e18) {
            const auto whole = static_cast<std::int64_t>(stamp);
            if (whole != 0)
                return {whole, true};
        }
    }
    return {gf_systemNow(), false};
}

} // namespace apv
