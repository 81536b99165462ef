#pragma once
// The small ids the system names everything by that it exchanges with the
// simulator: data definitions, requests, events and the notification group.
#include <cstdint>

namespace apv {

enum class DataDefinitionId : std::uint32_t {
    AiLevers = 401,
    AiPose = 402,
    UserPosition = 403,
    AiGroundInfo = 404,
    StaticCg = 405,
    LightOnStates = 406,
    UserTitle = 407,
    UserAtcModel = 408,
    UserOnGround = 409,
};

enum class RequestId : std::uint32_t {
    AiInRange = 101,
    StaticCg = 102,
    AiReleaseControl = 103,
    AiCreate = 104,
    AiRemove = 105,
    UserTitle = 106,
    UserAtcModel = 107,
    UserOnGround = 108,
    UserPosition = 109,
    AiFlightPlan = 110,
};

enum class EventId : std::uint32_t {
    // System events.
    Sim = 201,
    ObjectAdded = 202,
    ObjectRemoved = 203,
    Frame = 204,
    FlightLoaded = 205,
    // Client events sent to AI objects.
    BeaconLightsSet = 206,
    NavLightsSet = 207,
    TaxiLightsSet = 208,
    StrobesSet = 209,
    LandingLightsSet = 210,
    CabinLightsSet = 211,
    LogoLightsSet = 212,
    AllLightsToggle = 213,
    FreezeLatitudeLongitudeSet = 214,
    FreezeAltitudeSet = 215,
    FreezeAttitudeSet = 216,
    FlapsSet = 217,
    SpoilersSet = 218,
    GearSet = 219,
    EngineAutoStart = 220,
    EngineAutoShutdown = 221,
    ThrottleSet = 222,
};

enum class GroupId : std::uint32_t {
    AiEvents = 301,
};

constexpr std::uint32_t gf_id(DataDefinitionId id) { return static_cast<std::uint32_t>(id); }
constexpr std::uint32_t gf_id(RequestId id) { return static_cast<std::uint32_t>(id); }
constexpr std::uint32_t gf_id(EventId id) { return static_cast<std::uint32_t>(id); }
constexpr std::uint32_t gf_id(GroupId id) { return static_cast<std::uint32_t>(id); }

} // namespace apv
