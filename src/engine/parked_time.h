#pragma once
// How long the live aircraft have stood at their stands.
namespace apv {

// The live aircraft in the simulator whose phase is Parked; with update their
// average parked time in hours goes to the window (-1 when none).
int gf_averageLiveParkedTime(bool update);

} // namespace apv
