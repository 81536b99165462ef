// Stand conflicts of a live aircraft placed on a stand. For now no parked
// aircraft refuses it and nothing is cleared away: the rules come with the
// arrivals at stands.
#include "engine/stand_conflicts.h"

namespace apv {

bool lf_resolveStandConflict(std::uint32_t /*standId*/, const std::string& /*newCallsign*/, bool& /*mayPark*/,
                             Act& /*q*/)
{
    return false;
}

bool lf_checkAdjacentColliding(std::int32_t /*adjacentId*/, const Act& /*newAct*/, const Stand& /*stand*/,
                               bool& /*mayPark*/, Act& /*q*/)
{
    return false;
}

void lf_makePlaceForAct(const Act& /*act*/, const Stand& /*stand*/) {}

void Act::markCargoStand() {}

} // namespace apv
