#pragma once
// The static parked aircraft of the park airport: the two-step recompute of
// the main loop and what the window shows of it.
#include <atomic>
#include <cstdint>
#include <set>
#include <string>

namespace apv {

// A static parking is being computed or placed.
extern std::atomic<bool> staticParkingBusy;
// The live callsigns and hex ids collected while a recompute ran.
extern std::set<std::string> liveTrafficCallsigns;
extern std::set<std::uint32_t> liveTrafficIds;

// Busy, and the parking controls greyed out while the static parking is
// worked out and placed.
void gf_disableParkingControls();
// The parking was placed: not busy, next renewal in 19 minutes, controls back.
void gf_reenableParkingControls();
// The renewal of the static parking (the recompute's second step); the flag
// tells that RT_PARKTRAFFIC_ONLY was toggled since the last plan.
void gf_adjustStaticParking(bool parkTrafficOnlyToggled);
// The first plan, right after the park airport's stand file was loaded.
void gf_startStaticParking();
// The static aircraft in the simulator (or leaving it); with update, and
// while WEEK is off, their average parked time in hours into the window (-1
// when there is none).
int gf_averageStaticParkedTime(bool update);

} // namespace apv
