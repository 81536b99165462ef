#pragma once
// The run of the traffic engine: its start, its 10 ms tick and its reset.
#include "records/aircraft.h"
#include "records/commands.h"

namespace apv {

// Once per run, before the simulator link thread starts: room in the
// collections, no callsign file of an earlier run.
void gf_startEngine();
// One 10 ms step while a flight runs (main-loop thread): results, motion,
// paced removals and creations, two traffic records, the in-range and
// user-position requests.
void gf_engineTick();
// Every act one tick on, its pose queued; the erased acts compacted out; the
// position buffers handed to the link (called by the tick).
void lf_updateActs();
// The restart's reset of the collections of the engine and the parking (exit thread).
void gf_clearEngine();

// What the simulator link gets to create the act's object.
CreationRequest gf_creationRequestFor(const Act& act);

} // namespace apv
