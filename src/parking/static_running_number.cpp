// The running number that gives each static its hex id.
#include "parking/static_running_number.h"

#include "records/engine_data.h"

#include <algorithm>

namespace apv {

std::uint32_t staticRunningNumber = 0;

namespace {

constexpr std::uint32_t runningNumbers = 9999;

bool lf_inUse(std::uint32_t hexId)
{
    return std::any_of(statics.begin(), statics.end(), [hexId](const AiAircraft& s) { return s.hexId == hexId; });
}

} // namespace

std::uint32_t gf_nextStaticRunningNumber()
{
    // With every number taken (never at 9999 stands) the next one is given all the same.
    for (std::uint32_t tried = 0; tried < runningNumbers; ++tried) {
        if (++staticRunningNumber > runningNumbers)
            staticRunningNumber = 1;
        if (!lf_inUse(staticRunningNumber))
            break;
    }
    return staticRunningNumber;
}

} // namespace apv
