// The static parking plan. Filling it and placing its entries come with the
// static parking; until then it stays empty and nothing is placed.
#include "parking/parking_plan.h"

namespace apv {

std::vector<ParkingPlanEntry> parkingPlan;

void gf_placeNextStatic() {}

} // namespace apv
