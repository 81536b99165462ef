#pragma once
// The static parking plan: the aircraft that are to stand as statics on the
// park airport's stands, placed by the engine from the back, one every 50
// ticks. Main-loop thread.
#include "foundation/week_slot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace apv {

struct ParkingPlanEntry {
    std::int32_t sourceId = 0; // parked-traffic id (above 10000); 0 for a learnt option
    std::int32_t age = 0;      // half hours; the plan is sorted on it
    std::string airline;
    std::string type;
    std::int32_t standId = 0;
    std::string callsign; // without the static's '*'
    std::string coupledCallsign;
    std::string registration;
    bool fromPt = false;
    bool staysNext = false;
};

extern std::vector<ParkingPlanEntry> parkingPlan;

// Places the plan's last entry as a static (engine tick).
void gf_placeNextStatic();

// Sets reserved on the stand reservedStand names and on the stand the user
// aircraft stands on, where there are such stands.
void gf_markReservedStands();

// Every stand neither planned, reserved nor blocked, no option refused; then
// the reserved stands marked.
void gf_startPlanMarks();

// Logs the day line of a plan and returns currentHh.
hh lf_logDayLine();
// Half hours as the hours the log shows: 0 is "0.5", 20 is "10.5".
std::string gf_hoursText(int halfHours);

// Stable, so that equal ages keep the order in which they were planned.
void gf_sortPlanByAgeAscending();
// The freshest last, placed first.
void gf_sortPlanByAgeDescending();

} // namespace apv
