#pragma once
// The live-traffic range of the present run. The main loop and the window
// write it; the traffic reader's record filter and the engine read it.
#include <atomic>

namespace apv {

// Radius in nautical miles of the traffic query box, the record filter and the engine.
extern std::atomic<double> rangeNm;
// rangeNm × 1852 + 10000: the radius of the simulator's in-range request.
extern std::atomic<int> rangeMeters;
// The automatic range chose its airport range; the record filter then drops
// airborne records high above the park airport.
extern std::atomic<bool> autoRangeAtAirport;

// rangeNm × 1852 + 10000, whole metres.
int gf_rangeMetersFor(double nm);

} // namespace apv
