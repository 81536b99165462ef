#pragma once
// The renewal of the static parking every 20 minutes: which statics stay,
// which go, which live parked aircraft go, and which aircraft are added.
// Main-loop thread.
#include "foundation/week_slot.h"
#include "records/aircraft.h"
#include "records/stands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace apv {

struct StayingStatic {
    std::string callsign; // as in the simulator, ending in '*'
    std::string callsign1;
    std::string callsign2;
    std::string registration;
    std::string airline;
    std::string type;
    hh parkedHh;
    std::int32_t standId = 0;
    bool leavesNext = false; // its option does not keep it under its callsign into the next half hour
};

struct StaticRemoval {
    std::string callsign;
    std::int32_t standId = 0;
};

// Emptied at the start of every renewal and every new plan.
extern std::vector<StayingStatic> stayingStatics;
extern std::vector<StaticRemoval> staticsToRemove;

// A static that goes: it is listed and leaves at once through the one removal
// path, so that every later step of the renewal passes it over, whatever the
// order of the steps.
void gf_listAndRemoveStatic(AiAircraft& parked);

// Settles a static against the parked-traffic plan.
void lf_applyParkTrafficChanges(bool ptOnlyChanged, AiAircraft& parked, hh now);
// Settles a static of a learnt option.
void lf_renewStatic(hh now, AiAircraft& parked);
// A planned aircraft on the neighbouring stand would touch the static; the two are settled.
bool lf_checkAdjacentPlanned(AiAircraft& parked, std::int32_t neighbourId, hh now);
// Sets leavesNext of the staying statics.
void lf_markLeavingStatics(hh now);
bool lf_optionMatchesStayer(StayingStatic& stayer, hh now, const std::string& callsign, const Stand& stand,
                            const StandOption& option);
// More than wanted (live stayers, plan, staying statics): the oldest plan
// entries go, then the staying statics parked first, then (unless only the
// initial load counts) the live stayers from the end of the list.
void lf_dropSurplus(int wanted);
// The end of the removals: the listed statics have left when they were
// listed; the parking controls stay grey while a plan is to be placed.
void lf_removeListedStatics();
// The latest parked first: by age (half hours to now), which orders any week.
void lf_sortStayingStaticsByParkedTime(hh now);

} // namespace apv
