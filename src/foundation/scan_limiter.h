#pragma once
// Keeps the scans' asynchronous tasks (one per aircraft.cfg or BGL file) at or
// below the machine's hardware threads. A driver, for each file: wait for a slot,
// then start the task on its TaskPool, which raises scanTasksRunning; every
// task calls gf_taskDone() as its last step, also when it fails.
#include <atomic>

namespace apv {

// The task limit; written by the start-up thread before any scan, only read after.
extern int hardwareThreads;
extern std::atomic<int> scanTasksRunning;

// Sets hardwareThreads to what the machine reports (1 when it reports 0) and
// scanTasksRunning to 0. For the start-up thread, before any scan runs.
void gf_initScanTasks(unsigned reportedThreads);
// The same with std::thread::hardware_concurrency().
void gf_initScanTasks();

// Returns once fewer than hardwareThreads tasks run; sleeps 10 microseconds a pass.
void gf_waitForTaskSlot();
void gf_taskDone();

} // namespace apv
