#pragma once
// The stand the user aircraft stands on, and where the link reports it. Called
// on the main-loop, simulator link and traffic reader threads; the cache has a
// lock of its own.
#include "foundation/geodesy.h"

#include <mutex>
#include <string>

namespace apv {

// Within this distance of a stand's position the user aircraft stands on it (55 m).
inline constexpr double userStandNm = 0.029697624190064796;

// The name of the nearest stand within 55 m while the user aircraft is on the
// ground and the park airport has stands; else empty. Searched anew only when
// the position differs from the previous call's.
std::string gf_userStandName(const LatLon& position);

// Forgets the position and name of the last search: the stands they came
// from are being replaced (a new park airport, a restart).
void gf_clearUserStandCache();

// Held by the search; whoever replaces stands while other threads may search
// them holds it too.
extern std::mutex userStandMutex;

// Receives the stand the user aircraft stands on when it comes to rest (the
// parking records it as the reserved stand; it sets this at start). Unset:
// the stand is not recorded. Called on the link thread.
using ReservedStandRecorder = void (*)(const std::string& stand);
// Returns the recorder set before.
ReservedStandRecorder gf_setReservedStandRecorder(ReservedStandRecorder recorder);
void gf_recordUserStand(const std::string& stand);

} // namespace apv
