#pragma once
// The run start: the simulator link, the user aircraft, the live-traffic login
// and readers, then the main loop, all on the start-up thread.

namespace apv {

// Returns when the run ends.
void lf_run();
// Waits for a running flight and a known user position; false when an exit
// request or the user's close cut the wait short.
bool lf_requestUserAircraft();
// Waits up to 15 seconds for the first traffic, then until the traffic reader
// has applied the start-up history it began: the main loop may follow.
void lf_waitForFirstTraffic();

} // namespace apv
