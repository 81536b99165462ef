#pragma once
// Time texts. All times are UTC seconds since 1970.
#include <cstdint>
#include <string>

namespace apv {

// The system's current UTC time.
std::int64_t gf_systemNow();

// asctime's layout without the newline, the day always two digits: "Thu Jan 01 00:00:00 1970".
std::string gf_timeText(std::int64_t t);

// hh:mm:ss of the system clock; a time shift never moves it.
std::string gf_timeOfDayText();
// "Dec 05, 2026" of the system clock, for the date of file meta blocks.
std::string gf_dateText();
// hh:mm:ss of the time source, after "<<< " while that is the traffic's time.
std::string gf_clockText();

// Half hour of the day 0..47 (slot n starts n x 30 minutes after 00:00 UTC).
int lf_halfHourOf(std::int64_t t);
// The same for the time source.
int lf_halfHourNow();

} // namespace apv
