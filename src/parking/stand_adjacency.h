#pragma once
// Which stands of an airport overlap one another. Main-loop thread.
#include "records/stands.h"

#include <vector>

namespace apv {

// Stand B is adjacent to A when their radii (nautical miles) add up to more
// than 1.1 times their great-circle distance; fills adjacent of every stand
// with the ids of the others in stand order.
void lf_computeAdjacentStands(std::vector<Stand>& of = stands);

} // namespace apv
