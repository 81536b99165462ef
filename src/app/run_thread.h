#pragma once
// Whether a start-up thread, with the run and the main loop it carries, is
// still going: the exit thread must not touch the engine's data beside it, nor
// let a new run start beside it.
#include <atomic>
#include <chrono>

namespace apv {

// Counts the start-up thread from its first step to its last.
class StartUpThreadMark {
public:
    StartUpThreadMark();
    ~StartUpThreadMark();
    StartUpThreadMark(const StartUpThreadMark&) = delete;
    StartUpThreadMark& operator=(const StartUpThreadMark&) = delete;
};

bool gf_startUpThreadRunning();

// Set by the exit thread: the main loop ends at its next tick, without waiting
// for a simulator second (a simulator that went away sends none).
extern std::atomic<bool> runEndRequested;

// Asks the main loop to end and waits for the start-up thread to end, at most
// limit; true when none runs any more. A run that is still going keeps the
// request, so that it ends whenever it gets to its loop.
bool gf_endRunThread(std::chrono::milliseconds limit);

} // namespace apv
