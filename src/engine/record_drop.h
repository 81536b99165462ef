#pragma once
// Taking an aircraft record out of the engine's collections.
#include "records/aircraft.h"

#include <vector>

namespace apv {

// Takes the record (an element of acts or statics) out of its vector at once,
// the vector's last record moving into its place; the stand it occupied is
// freed first. A caller walking the vector must look at the same index again.
void gf_dropRecord(std::vector<Act>& list, Act& record);
void gf_dropRecord(std::vector<AiAircraft>& list, AiAircraft& record);

} // namespace apv
