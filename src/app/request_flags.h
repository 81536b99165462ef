#pragma once
// Work the window asks of the main-loop thread. The UI thread raises a flag
// with an exchange; the main loop takes it (exchange back to false) and does
// the work on the thread that owns the engine's and the parking's data.
#include <atomic>

namespace apv {

// "Re-read": look at the park airports again (the button and DESTINATION are
// enabled again once that is done).
extern std::atomic<bool> reReadRequested;
// "Flush static": remove every static aircraft.
extern std::atomic<bool> flushStaticRequested;
// BLOCK_CALLSIGN changed: remove the live aircraft with that callsign.
extern std::atomic<bool> blockListChanged;
// Look the CALLSIGN_2_OBJECTID callsign up on the next simulator second.
extern std::atomic<bool> callsignLookupRequested;
// MATCHING_DEPTH was raised: match the types without a livery again.
extern std::atomic<bool> matchingDepthRaised;
// Recompute the static parking over the next two 15-second steps.
extern std::atomic<bool> parkingRecomputeRequested;
// RT_PARKTRAFFIC_ONLY was toggled since the last renewal (holds the new value).
extern std::atomic<bool> parkTrafficOnlyChanged;

// Engine work that a window control starts. The window never touches the
// live and static aircraft itself: the main loop serves these.
// MAX_LIVE changed: trim the live aircraft to it.
extern std::atomic<bool> trimToMaxLiveRequested;
// NAV_LIGHTS_WHILE_PARKED changed: send its value to every static in the
// simulator and every parked live aircraft in the simulator.
extern std::atomic<bool> navLightsChangeRequested;
// A time shift was set (not quietly): remove every live aircraft (dropping
// queued creations), remove every static, and recompute the parking.
extern std::atomic<bool> timeShiftRemovalRequested;

// The exit: every aircraft of the run leaves the simulator. The main loop
// serves it while it runs (also as it ends); the exit thread takes it itself
// only once the run's thread has ended, when the data is no one else's.
extern std::atomic<bool> runAircraftRemovalRequested;

// AUTO_RANGE was switched on: choose the range now (it reads the user
// position and the park airports, which belong to the main loop's thread).
extern std::atomic<bool> autoRangeRequested;

// A per-airport setting was changed in the window while a park airport is
// loaded; read and cleared when the learnt stand file is saved.
extern std::atomic<bool> apfParametersChanged;

inline void gf_raiseRequest(std::atomic<bool>& flag) { flag.exchange(true); }
// True when the flag was set; it is clear afterwards.
inline bool gf_takeRequest(std::atomic<bool>& flag) { return flag.exchange(false); }

} // namespace apv
