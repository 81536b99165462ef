#pragma once
// The simulator link thread: waits for the simulator, opens the connection,
// dispatches its messages every millisecond and ends on a stop request.
#include "shell/exit_request.h"
#include "simconnect/simconnect.h"

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>

namespace apv {

extern std::atomic<SimConnectHandle> simConnectHandle;
extern std::atomic<bool> waitingForSimulator;
extern int frameCount; // link thread only
extern std::jthread simConnectThread;

// The thread procedure of simConnectThread.
void SimClient(std::stop_token stop);

// How the thread waits between two opens while no simulator listens; tests
// put a recording stand-in here. Returns early on a stop request.
extern void (*simLinkRetryWait)(const std::stop_token& stop, std::chrono::milliseconds pause);
// The restarts the link asks for (a loaded flight or file, a jump of the user
// aircraft) go through here: gf_exit, or a recorder in tests.
extern void (*simLinkExit)(ExitReason reason, int seconds);

} // namespace apv
