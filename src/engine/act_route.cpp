// The origin and destination of an act from the records of the live-traffic service.
#include "engine/flight_support.h"
#include "engine/track_timing.h"
#include "records/aircraft.h"

namespace apv {

void Act::takeRoute(const AircraftBase& record)
{
    if (!record.destination.empty() && record.destination != destination)
        destination = record.destination;
    if (!record.origin.empty() && record.origin != origin)
        origin = record.origin;
}

bool Act::routeChanged(const AircraftBase& record)
{
    // A record without a route says nothing about it.
    if ((origin.empty() && !record.origin.empty()) || (destination.empty() && !record.destination.empty())) {
        takeRoute(record);
        return false;
    }
    if (record.origin.empty() || record.destination.empty() || record.origin == origin ||
        record.destination == destination)
        return true;
    // An arrival at the park airport turned round: the record names it as destination.
    if (gf_isParkAirportCode(origin) && record.destination == origin)
        return true;
    origin = record.origin;
    destination = record.destination;
    // A push back runs to its end: its phase leads on to taxiing by itself, and
    // turning it into Taxi here would spin the nose round and never start the engines.
    const bool pushingBack = phase == ActPhase::PushBack || phase == ActPhase::PushBackDone;
    if (onGround && !pushingBack && phase != ActPhase::TaxiToStand && phase != ActPhase::Parked) {
        gf_changePhase(*this, ActPhase::Taxi);
        segmentBearing = pose.heading;
    }
    return false;
}

} // namespace apv
