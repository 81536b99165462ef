#pragma once
// Time texts, the time source and week slots. All times are UTC seconds since 1970.
#include <cstdint>
#include <string>

namespace apv {

// The system's current UTC time.
std::int64_t gf_systemNow();

// asctime's layout without the newline, the day always two digits: "Thu Jan 01 00:00:00 1970".
std::string gf_timeText(std::int64_t t);

} // namespace apv
