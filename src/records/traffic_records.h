#pragma once
// The records the live-traffic service's answers are turned into.
#include "records/aircraft_base.h"
#include "records/track_point.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace apv {

// Shared with the stand-file reader: a callsign starting with this is a tow, not traffic.
inline constexpr std::string_view towCallsignPrefix = "TOW ";

struct LiveRecord : AircraftBase {
    TrackPoint point;
    double timestamp = 0; // seconds since 1970
    std::uint32_t hexId = 0;
};

struct ParkedRecord : AircraftBase {
    double lat = 0;
    double lon = 0;
    std::uint32_t hexId = 0;
    // The half hour the aircraft was seen parked; after the shaping, its age in half hours.
    std::int32_t halfHour = 0;
    std::string standName;
};

// Degrees.
struct QueryBox {
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
};

inline constexpr QueryBox defaultQueryBox{52.44, 52.17, 4.54, 4.98};

inline bool operator==(const QueryBox& a, const QueryBox& b)
{
    return a.top == b.top && a.bottom == b.bottom && a.left == b.left && a.right == b.right;
}

} // namespace apv
