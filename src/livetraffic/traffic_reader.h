#pragma once
// The traffic reader: the buffered start-up history once, then the traffic
// around the user's aircraft every rrl milliseconds, each answer handed to the engine.
#include <string>

namespace apv {

// The buffered start-up query; true when the buffers were processed.
bool lf_bufferedTraffic(int& code);

// The reader's loop; always false, with the ending code for the reader frame.
bool lf_trafficLoop(int& code);

// The thread procedure (the run start detaches it).
void TrafficReader();

// The header's weather and traffic states from the clients' data flags; main-loop thread.
void gf_updateRtStates();

// Ends the collecting of live callsigns and ids and hands them to the parking.
void gf_takeOverTrafficIds();

} // namespace apv
