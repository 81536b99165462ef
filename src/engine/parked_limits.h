#pragma once
// The live and static parked aircraft against the parking maximum and the
// renewal of the static parking. Main-loop thread.
#include "records/aircraft.h"

#include <cstdint>
#include <string>
#include <vector>

namespace apv {

// A live parked aircraft that stays at a renewal.
struct LiveStayer {
    std::string callsign;
    std::int32_t standId = 0;
    std::int32_t minutesParked = 0;
};
// Rebuilt by each renewal, ordered by minutesParked.
extern std::vector<LiveStayer> liveStayers;

// The steady clock now, in ticks of 100 ns (the unit of Act::parkedSince).
std::int64_t gf_steadyClockTicks();

// After a live aircraft was placed at a stand (1) or arrived at one (0): the
// live parked aircraft parked longest, and the static parked earliest, make
// room when the parking maximum is exceeded.
void lf_checkMaxPark(int newlyParked);
// Renewal: keeps or removes each live parked aircraft by how long it stands.
void gf_collectLiveStayers();
// Renewal: removes the n live parked aircraft that stand longest.
void gf_removeSurplusLiveParked(int n);
// Orders the statics by the time they parked, the latest first.
void lf_sortStaticsByParkedTime(std::vector<AiAircraft>& list);

} // namespace apv
