#pragma once
// New simulator objects bound to their aircraft and, 200 ticks later,
// activated. Main-loop thread, with simResultsMutex held (it guards
// newObjectQueue).
#include "records/aircraft.h"
#include "records/sim_results.h"

#include <cstdint>

namespace apv {

// Ticks a new object waits before it is activated.
inline constexpr std::uint32_t newObjectWaitTicks = 200;
// The count of a newObjectQueue entry that is done with.
inline constexpr std::uint32_t newObjectFinished = 0xFFFFFFFFu;
// Object ids up to this are the user aircraft's or none: never bound, never removed.
inline constexpr std::uint32_t highestRefusedObjectId = 2;

// A LiveCreated or StaticCreated result: the object is bound to the record
// being created with that hex id and waits in newObjectQueue; an object that
// no such record claims is removed from the simulator.
void lf_onObjectCreated(const SimResult& result);
// One tick of a newObjectQueue entry; anyFinished is set when it is done with.
void lf_processNewObject(SimResult& entry, bool& anyFinished);
// The static takes the entry's object when it is the one being created with
// the entry's hex id.
bool lf_staticParked(AiAircraft& parked, SimResult& entry, bool& anyFinished);
// The act goes InSim with the lights, engines, throttle and flaps of its phase.
void lf_activateAct(Act& act);

} // namespace apv
