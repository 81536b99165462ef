#pragma once
// The engine's aircraft: a static parked aircraft (AiAircraft) and a live
// aircraft in the simulator (Act).
#include "foundation/geodesy.h"
#include "livetraffic/traffic_records.h"
#include "refdata/dbase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace apv {

enum class SimState { NotCreated, Creating, InSim, Recreating, Removing };
enum class ActPhase { PushBack, PushBackDone, Taxi, TakeOff, Airborne, TaxiToStand, Parked, New };

struct AircraftInfo : AircraftBase {
    AircraftCategory category = Large;
    bool cargo = false;
    double halfWingspanFeet = 0;
    std::string_view liveryTitle; // into the livery catalogue; empty: none
};

struct AiAircraft : AircraftInfo {
    std::uint32_t hexId = 0; // live above 10000, static a running number
    std::uint32_t objectId = 0;
    SimState simState = SimState::NotCreated;
    std::int32_t standId = 0;
    bool fromPt = false;   // a static that came from parked traffic
    std::uint32_t planId = 0;
    bool erase = false;    // leaves its vector at the next compaction
};

struct Act : AiAircraft {
    LatLon pose;
    bool onGround = false;
    ActPhase phase = ActPhase::New;
    // The position at the last live-against-parked check.
    std::optional<LatLon> lastParkedCheck;
    bool takeOffRollStarted = false;
    bool takeOffClearance = false;
    bool removeWhenCreated = false;

    // True when it removed the static: one in the simulator whose stand lies
    // within 1.1 x the sum of both half wingspans of this act's position.
    bool removeForCollisionWithLive(AiAircraft& parked) const;
};

} // namespace apv
