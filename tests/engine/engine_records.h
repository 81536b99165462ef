#pragma once
// Records for the engine's tests: traffic records, track points and acts.
#include "records/aircraft.h"
#include "records/traffic_records.h"

#include <cstdint>
#include <string>

namespace apv::test {

inline TrackPoint lf_point(double groundSpeed, double track = 90, bool airborne = false, double altitude = 0)
{
    TrackPoint p;
    p.lat = 50.0;
    p.lon = 8.5;
    p.groundSpeed = groundSpeed;
    p.track = track;
    p.airborne = airborne;
    p.altitude = airborne ? altitude : 0;
    return p;
}

inline LiveRecord lf_liveRecord(std::uint32_t hexId, double timestamp, const TrackPoint& point,
                                const std::string& type = "A320", const std::string& callsign = "DLH4AB")
{
    LiveRecord r;
    r.hexId = hexId;
    r.timestamp = timestamp;
    r.point = point;
    r.type = type;
    r.callsign = callsign;
    return r;
}

// A live aircraft with one track point, in the given state.
inline Act lf_act(std::uint32_t hexId, double recordTime, const TrackPoint& point,
                  SimState state = SimState::NotCreated)
{
    AircraftInfo info;
    info.hexId = hexId;
    info.type = "A320";
    info.callsign = "DLH4AB";
    Act act(std::move(info), point, recordTime);
    act.simState = state;
    return act;
}

} // namespace apv::test
