// Occupying and freeing the park airport's stands.
#include "engine/stand_occupancy.h"

#include "parking/stand_choice.h"
#include "records/stands.h"

namespace apv {

// An earlier occupant is overwritten, and its own later call to gf_freeStandOf then changes
// nothing.
void gf_occupyStand(const AiAircraft& aircraft, Stand& stand)
{
    stand.occupied = true;
    stand.occupant = aircraft.hexId;
}

void gf_freeStandOf(const AiAircraft& aircraft)
{
    // A hexId of 0 also marks a stand without occupant, so it must not be compared.
    if (aircraft.hexId == 0 || aircraft.standId == 0)
        return;
    Stand* stand = gf_standWithId(aircraft.standId);
    if (stand == nullptr || stand->occupant != aircraft.hexId)
        return;
    stand->occupied = false;
    stand->occupant = 0;
}

} // namespace apv
