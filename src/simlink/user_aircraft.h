#pragma once
// What the simulator tells of the user's own aircraft besides its position:
// on-ground state, simulator date and time, title, model and what follows
// from the model. The link thread writes; any thread reads.
#include "simlink/user_position.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace apv {

// SIM ON GROUND of the last once-per-second answer, and whether one came.
extern std::atomic<bool> userOnGround;
extern std::atomic<bool> userOnGroundKnown;
// The position answer also writes simTimeSeconds (app/window_values.h) for
// professional licences.

// At most 48 bytes, cut at a character boundary; empty at every restart.
std::string gf_userTitle();
// Half wingspan in nautical miles; empty until the model answer came.
std::optional<double> gf_userHalfSpan();
// An AircraftCategory.
int gf_userCategory();

// Asks once for the user position (unless the link is switched off) and
// returns the last position received, not this request's answer.
UserPosition gf_requestUserPosition();
// Asks once for the title and then the model.
void gf_requestUserTitleAndModel();

// Seconds since 1970 of a zulu day of the year (1 = 1 January) and time of day;
// none for a date outside the calendar (year 1..9999, a day of that year,
// 0..86399 seconds).
std::optional<std::int64_t> gf_zuluSeconds(std::int64_t year, std::int64_t dayOfYear, std::int64_t secondsOfDay);

// The restart's reset of what the link knows of the user aircraft.
void gf_resetUserAircraft();

} // namespace apv
