#pragma once
// The static parked aircraft of the park airport: the two-step recompute of
// the main loop and what the window shows of it.
#include <atomic>
#include <cstdint>
#include <set>
#include <string>

namespace apv {

struct Act;
struct hh;

// A static parking is being computed or placed.
extern std::atomic<bool> staticParkingBusy;
// The live callsigns and hex ids collected while a recompute ran.
extern std::set<std::string> liveTrafficCallsigns;
extern std::set<std::uint32_t> liveTrafficIds;

// First step of the recompute: busy, parking controls greyed out.
void gf_disableParkingControls();
// The parking was placed: not busy, next renewal in 19 minutes, controls back.
void gf_reenableParkingControls();
// Second step: the renewal of the static parking.
void gf_adjustStaticParking(bool parkTrafficOnlyToggled);
void gf_startStaticParking();
// The static aircraft in the simulator; with update, their average parked
// time into the window (-1 when none).
int gf_averageStaticParkedTime(bool update);
// Copies the learnt coupled callsigns of the act's callsign from the options
// of its day around the present half hour.
void lf_searchForCoupledCsAroundThisTime(hh present, Act& act);

} // namespace apv
