/*
 * Moves a number up or down by a percentage, the lowest bit of one draw choosing the direction.
 */
#include "foundation/thread_random.h"

namespace apv {

thread_local std::mt19937 threadRandomEngine{std::random_device{}()};

double gf_plusOrMinusPercent(double x, double percent)
{
    const auto draw = threadRandomEngine();
    const double sign = (draw & 1U) != 0 ? -1.0 : 1.0;
    return x + sign * (percent > 0 ? x * percent / 100 : 0.0);
}

} // namespace apv
