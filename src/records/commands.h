#pragma once
// What the traffic engine asks the simulator to do with AI objects.
#include "simconnect/simconnect.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace apv {

// The data block of definition AiPose: eight doubles in this order.
struct AiPose {
    double latitude = 0;  // degrees
    double longitude = 0; // degrees
    double pitch = 0;     // radians
    double bank = 0;      // radians
    double heading = 0;   // true, radians
    double altitude = 0;  // feet
    double verticalSpeed = 0; // feet per second
    double airspeed = 0;      // true, knots
};
static_assert(sizeof(AiPose) == 64);

struct PositionUpdate {
    AiPose pose;
    std::uint32_t objectId = 0;
};

struct ClientEvent {
    std::uint32_t objectId = 0;
    std::uint32_t eventId = 0; // an EventId of 206 to 222
    std::uint32_t data = 0;
};

struct CreationRequest {
    SimConnectInitPosition initPosition{};
    std::string callsign;   // the tail number; a static aircraft's ends with "*"
    std::string_view title; // the livery title, held by the engine's aircraft record
    std::uint32_t hexId = 0; // live: above 10000; static: a running number up to 10000
};

// Hex ids up to this belong to static parked aircraft.
inline constexpr std::uint32_t maxStaticHexId = 10000;

} // namespace apv
