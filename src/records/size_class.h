#pragma once
// Names of the aircraft size classes.
#include <string_view>

namespace apv {

// "Light", "Buzjets", "Large", "Heavy", "HighPerf", "Rotorcraft" for 0 to 5;
// std::out_of_range for any other value.
std::string_view gf_sizeClassName(int category);

} // namespace apv
