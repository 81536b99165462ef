#pragma once
// The time shift: how many minutes in the past the live-traffic service is
// asked for traffic, kept as days, hours and minutes.
namespace apv {

// At most 4 weeks.
inline constexpr int maxTimeShiftMinutes = 40320;

// Sets the shift (any thread). Unless quiet it is announced and the aircraft
// of the old time are removed, on the main loop's thread, to make room for
// the traffic of the new time.
void lf_setTimeShift(int minutes, bool quiet);
// Stores the three parts of a shift and writes them into their boxes.
void lf_splitTimeShift(int minutes);
// SIM_TIME was toggled, or is on at start.
void lf_simTimeToggled();

} // namespace apv
