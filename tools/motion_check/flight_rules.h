#pragma once
// The airborne rules of the motion checker, over one object's poses in frame order.
#include "motion_check/motion_checker.h"

#include <vector>

namespace apv::motion {

void gf_checkFlight(const std::vector<const Pose*>& track, const Aircraft& aircraft, const Rules& rules,
                    std::vector<Failure>& failures);

} // namespace apv::motion
