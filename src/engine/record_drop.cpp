/*
 * One template serves both vectors: it frees the record's stand, then fills the gap from the back,
 * so no other record shifts.
 */
#include "engine/record_drop.h"

#include "engine/stand_occupancy.h"

namespace apv {

namespace {

template <class Aircraft>
void lf_drop(std::vector<Aircraft>& list, Aircraft& record)
{
    gf_freeStandOf(record);
    Aircraft& last = list.back();
    // The last record must not be moved onto itself.
    if (&record != &last)
        record = std::move(last);
    list.pop_back();
}

} // namespace

void gf_dropRecord(std::vector<Act>& list, Act& record) { lf_drop(list, record); }

void gf_dropRecord(std::vector<AiAircraft>& list, AiAircraft& record) { lf_drop(list, record); }

} // namespace apv
