#pragma once
// The traffic reader: the buffered start-up history once, then the traffic
// around the user's aircraft every rrl milliseconds, each answer handed to the engine.
#include <string>

namespace apv {

// The buffered start-up query; true when the buffers were processed.
bool lf_bufferedTraffic(int& code);

// The start-up history is applied to the engine's data on the reader's own
// thread, so the run start and the reader settle who may touch that data:
// the reader applies the history only while it is open, and the run start
// closes it before the main loop starts.
// Run start, before the traffic reader starts: this run's reader may apply
// its history (a reader of an earlier run may not).
void gf_openStartUpHistory();
// Run start, before the main loop: a history not yet begun is dropped from
// now on; one being applied is waited for, so that all it did comes before
// whatever the main loop does next.
void gf_closeStartUpHistory();

// The reader's loop; always false, with the ending code for the reader frame.
bool lf_trafficLoop(int& code);

// The thread procedure (the run start detaches it).
void TrafficReader();

// The header's weather and traffic states from the clients' data flags; main-loop thread.
void gf_updateRtStates();

// Ends the collecting of live callsigns and ids and hands them to the parking.
void gf_takeOverTrafficIds();

} // namespace apv
