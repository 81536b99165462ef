#include "parking/static_running_number.h"

namespace apv {

std::uint32_t staticRunningNumber = 0;

std::uint32_t gf_nextStaticRunningNumber()
{
    if (++staticRunningNumber >= 10000)
        staticRunningNumber = 1;
    return staticRunningNumber;
}

} // namespace apv
