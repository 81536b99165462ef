// A new live aircraft: its record at the defaults and its first track point.
#include "records/aircraft.h"

namespace apv {

Act::Act(AircraftInfo&& info, const TrackPoint& first, double recordTime)
    : AiAircraft(std::move(info)), lastRecordTime(recordTime)
{
    track.push_back(first);
}

} // namespace apv
