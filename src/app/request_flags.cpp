/*
 * Defines the flags through which the window hands work to the main loop; all of them start false,
 * so the program begins with nothing pending, and their meaning stands beside the declarations.
 */
#include "app/request_flags.h"

namespace apv {

std::atomic<bool> reReadRequested{false};
std::atomic<bool> flushStaticRequested{false};
std::atomic<bool> blockListChanged{false};
std::atomic<bool> callsignLookupRequested{false};
std::atomic<bool> matchingDepthRaised{false};
std::atomic<bool> parkingRecomputeRequested{false};
std::atomic<bool> parkTrafficOnlyChanged{false};
std::atomic<bool> trimToMaxLiveRequested{false};
std::atomic<bool> navLightsChangeRequested{false};
std::atomic<bool> timeShiftRemovalRequested{false};
std::atomic<bool> runAircraftRemovalRequested{false};
std::atomic<bool> autoRangeRequested{false};
std::atomic<bool> apfParametersChanged{false};

} // namespace apv
