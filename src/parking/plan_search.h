#pragma once
// The search of the learnt stand options for the static parking plan: stands
// whose options fit the present day and half hour, looking back half an hour
// at a time up to MAX_FIT. Main-loop thread.
#include "foundation/week_slot.h"
#include "parking/parking_plan.h"
#include "records/stand_option.h"
#include "records/stands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace apv {

struct ParkingCandidate {
    std::string airline;
    std::string type;
    std::int32_t standId = 0;
    std::int32_t age = 0; // the search offset at which it was found
    std::string registration;
    std::string callsign;
    std::string coupledCallsign;
    bool staysNext = false;
};

// The offsets at which the last real and soft searches stopped (a real search
// sets softFitReached to -1); the renewal reads them.
extern int realFitReached;
extern int softFitReached;

// Adds candidates of the learnt options to parkingPlan, present being the
// aircraft that count already.
void lf_fillPlan(hh now, int wanted, int present);
// The aircraft of the option stays under its callsign into the half hour
// after now: on now's day by the option's next half hour; across midnight
// when the stand has an option of the next day, the same airline and type,
// from slot 0. (Without a coupled callsign it stays whatever this says.)
bool gf_staysNext(const Stand& stand, const StandOption& option, hh now);
// Widens the offset until wanted stands are planned; false when MAX_FIT was
// reached first.
bool lf_findPositions(hh now, bool soft, int wanted, std::vector<ParkingCandidate>& batch,
                      std::vector<ParkingCandidate>& found);
// One pass over the stands at one offset; new candidates go to batch.
void lf_searchStands(hh now, bool soft, int offset, std::vector<ParkingCandidate>& batch,
                     const std::vector<ParkingCandidate>& found);
// Shuffles the candidates and drops n from the end (fewer when it runs empty);
// a dropped candidate frees its stand.
void lf_trimCandidates(int n, std::vector<ParkingCandidate>& candidates);
// The first plan entry whose callsign is the option's callsign or coupled
// callsign, or whose registration is the option's; an empty text matches
// nothing.
std::vector<ParkingPlanEntry>::const_iterator lf_findPlanEntryForOption(const std::vector<ParkingPlanEntry>& plan,
                                                                       const StandOption& option);

// The option may take part in a search or a renewal: numbered and not
// refused by this plan.
inline bool gf_optionUsable(const StandOption& option) { return option.id > 0 && !option.refused; }

} // namespace apv
