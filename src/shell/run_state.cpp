#include "shell/run_state.h"

#include <cmath>

namespace apv {

// LATERAL_RANGE's default until the settings are loaded.
std::atomic<double> rangeNm{40.0};
std::atomic<int> rangeMeters{40 * 1852 + 10000};
std::atomic<bool> autoRangeAtAirport{false};

int gf_rangeMetersFor(double nm) { return static_cast<int>(std::lround(nm * 1852.0)) + 10000; }

} // namespace apv
