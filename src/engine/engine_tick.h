#pragma once
// The run of the traffic engine: its start, its 10 ms tick and its reset.
namespace apv {

// Once per run, before the simulator link thread starts.
void gf_startEngine();
// One 10 ms step while a flight runs (main-loop thread).
void gf_engineTick();
// The restart reset of every collection of the engine and the parking.
void gf_clearEngine();

} // namespace apv
