// The track of an act: reports queued with rising due ticks, the front point
// left when it is due, and the route texts of new records. The segment set-up,
// holding and extrapolation come with the engine's motion; until then an act
// jumps to each point as it falls due.
#include "engine/aircraft.h"
#include "engine/removals.h"
#include "parking/park_airports.h"

namespace apv {

void Act::addPositionReport(TrackPoint report)
{
    if (track.size() > maxTrackPoints) {
        gf_removeAct(*this);
        return;
    }
    // Due ticks rise strictly along the track.
    if (!track.empty() && report.dueTick <= track.back().dueTick)
        report.dueTick = track.back().dueTick + 1;
    track.push_back(report);
}

void Act::advanceTrack()
{
    if (track.size() < 2)
        return;
    const TrackPoint& reached = track.front();
    pose.latitude = reached.lat;
    pose.longitude = reached.lon;
    pose.altitude = reached.altitude;
    track.pop_front();
}

void Act::stepMotion()
{
    pose.latitude += latStep;
    pose.longitude += lonStep;
    pose.altitude += altitudeStep;
}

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
    if (!parkAirport.iata.empty() && origin == parkAirport.iata && record.destination == origin)
        return true;
    origin = record.origin;
    destination = record.destination;
    if (onGround && phase != ActPhase::TaxiToStand && phase != ActPhase::Parked) {
        previousPhase = phase;
        phase = ActPhase::Taxi;
        segmentBearing = pose.heading;
    }
    return false;
}

} // namespace apv
