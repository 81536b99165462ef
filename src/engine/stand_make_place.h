#pragma once
// The stand a taxiing live aircraft is about to reach, seen from its latest
// report, which leads its pose by the service's delay: a static there makes
// place before the two come within their half spans, and the static renewal
// plans no static there. Main-loop thread.
#include "records/aircraft.h"

#include <cstdint>
#include <vector>

namespace apv {

struct Stand;

// The stand the act's latest report comes to slowly (within the stand's
// radius), or the one it is taxiing into; none for an act not taxiing in the simulator.
const Stand* gf_standAhead(const Act& act);
// A static on the stand ahead of the act, or colliding next to it, goes now.
void gf_makePlaceAhead(const Act& act);
// The stands live aircraft hold or taxi to.
std::vector<std::int32_t> gf_standsOfLiveArrivals();

} // namespace apv
