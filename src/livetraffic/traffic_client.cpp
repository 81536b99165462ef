/*
 * Resets the traffic client between runs and guards the fields it shares with other threads.
 * boxMutex covers position, box and elevation, idsMutex the collected ids; reset takes them one
 * after the other, never nested.
 */
#include "livetraffic/traffic_client.h"

namespace apv {

void TrafficClient::reset()
{
    // The base reset is not virtual, so a call through RtClient would skip the rest of this
    // method.
    RtClient::reset();
    latestTimestamp = 0;
    {
        std::lock_guard lock(idsMutex);
        liveCallsigns.clear();
        liveIds.clear();
    }
    liveRecords.clear();
    collectIds = false;
    liveCount = 0;
    qnh = 1013;
    {
        std::lock_guard lock(boxMutex);
        airportElevation.reset();
        // No real range equals -1, so the next usable position recomputes the box.
        boxRangeNm = -1;
        boxCentre = {};
        liveBox = defaultQueryBox;
    }
    // With liveCount 0, this lets gf_updateRtStates switch a connected header to READER_NO_DATA
    // once.
    trafficShown = true;
    blockReportPending = true;
    refusalsLogged.clear();
    answerLines = 0;
    answerStampRefusals = 0;
    clockWarned = false;
}

LatLon TrafficClient::positionCopy() const
{
    std::lock_guard lock(boxMutex);
    return position;
}

void TrafficClient::setPosition(const LatLon& p)
{
    std::lock_guard lock(boxMutex);
    position = p;
}

QueryBox TrafficClient::liveBoxCopy() const
{
    std::lock_guard lock(boxMutex);
    return liveBox;
}

std::optional<double> TrafficClient::airportElevationCopy() const
{
    std::lock_guard lock(boxMutex);
    return airportElevation;
}

void TrafficClient::setAirportElevation(std::optional<double> feet)
{
    std::lock_guard lock(boxMutex);
    airportElevation = feet;
}

void TrafficClient::collect(const std::string& callsign, std::uint32_t hexId)
{
    std::lock_guard lock(idsMutex);
    // A line without a callsign still counts by its id.
    if (!callsign.empty())
        liveCallsigns.insert(callsign);
    liveIds.insert(hexId);
}

} // namespace apv
