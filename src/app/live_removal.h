#pragma once
// Taking every live aircraft of the run out of the simulator, for the exit and
// for a new time shift. Main loop's thread, or the exit once the loop has ended.

namespace apv {

// One in the simulator is removed; one still being created is dropped from the
// creation queue, or removed as soon as the simulator has made it; one being
// re-created is removed with its old object.
void gf_removeAllLive();
// The exit's removal: every live and static aircraft, and every removal
// handed to the simulator link at once.
void gf_removeRunAircraft();

} // namespace apv
