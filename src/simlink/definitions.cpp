/*
 * Registers with the simulator the numbers that later requests, events and answers refer to.
 * lf_defineSimConnectData works on simConnectHandle, which must be open by then, and goes through
 * system events, data definitions, client events and the notification group in that order. The
 * data definitions also fix the byte layout of the blocks that come back, so a change here has to
 * be matched where a block is read or filled.
 */
#include "simconnect/simconnect.h"
#include "simlink/ids.h"
#include "simlink/link_internal.h"
#include "simlink/link_thread.h"

#include <initializer_list>

namespace apv {

namespace {

// One entry of a data definition: the simulator's own variable name, the unit it converts to, and
// the type that sets how many bytes the value takes.
struct Variable {
    const char* name;
    const char* units; // null: none
    std::uint32_t type;
};

constexpr auto f64 = simConnectTypeFloat64;
constexpr auto i64 = simConnectTypeInt64;

// Each call appends one variable to the definition, so the order of the list is the order of the
// values in the block. The epsilon of 0.0f lets the smallest change count as a change.
void lf_add(DataDefinitionId id, std::initializer_list<Variable> variables)
{
    for (const Variable& v : variables)
        SimConnect_AddToDataDefinition(simConnectHandle, gf_id(id), v.name, v.units, v.type, 0.0f,
                                       simConnectUnusedId);
}

// The first six variables of the pose, shared by the AI pose and the user position.
constexpr Variable latitude{"Plane Latitude", "degree", f64};
constexpr Variable longitude{"Plane Longitude", "degree", f64};
// The angles are in radians, unlike latitude and longitude, which are in degrees.
constexpr Variable pitch{"Plane Pitch degrees", "radians", f64};
constexpr Variable bank{"Plane Bank degrees", "radians", f64};
constexpr Variable heading{"Plane Heading degrees true", "radians", f64};
constexpr Variable altitude{"Plane Altitude", "feet", f64};
constexpr Variable aboveGround{"Plane Alt Above Ground", "feet", f64};
// A truth value sent as a 64-bit integer, so it takes eight bytes like the doubles beside it.
constexpr Variable onGround{"SIM ON GROUND", "Bool", i64};

} // namespace

void lf_defineSimConnectData()
{
    const SimConnectHandle h = simConnectHandle;
    // The Frame subscription is what makes the dispatch send queued commands, and ObjectAdded is
    // what lets lf_onAiInRange recognise new aircraft.
    for (auto [id, name] : {std::pair{EventId::Sim, "Sim"}, std::pair{EventId::ObjectAdded, "ObjectAdded"},
                            std::pair{EventId::ObjectRemoved, "ObjectRemoved"},
                            std::pair{EventId::FlightLoaded, "FlightLoaded"}, std::pair{EventId::Frame, "Frame"}})
        SimConnect_SubscribeToSystemEvent(h, gf_id(id), name);

    // The title has variable length and stands alone in its definition, so no other value has to
    // be found behind it. The model below takes a fixed 32 bytes.
    lf_add(DataDefinitionId::UserTitle, {{"TITLE", nullptr, simConnectTypeStringV}});
    lf_add(DataDefinitionId::UserAtcModel, {{"ATC MODEL", nullptr, simConnectTypeString32}});
    lf_add(DataDefinitionId::UserOnGround, {onGround});
    // Eight doubles, 64 bytes, with the six shared variables first.
    lf_add(DataDefinitionId::AiPose, {latitude, longitude, pitch, bank, heading, altitude,
                                      {"Vertical Speed", "feet per second", f64}, {"Airspeed True", "knots", f64}});
    // Eight doubles followed by four 64-bit integers, 96 bytes in all. It begins with the same six
    // values as the AI pose.
    lf_add(DataDefinitionId::UserPosition,
           {latitude, longitude, pitch, bank, heading, altitude, aboveGround, {"Ground Velocity", "knots", f64},
            {"ZULU TIME", "Seconds", i64}, {"ZULU DAY OF YEAR", "Number", i64}, {"ZULU YEAR", "Number", i64},
            {"LIGHT STATES", "Mask", i64}});
    lf_add(DataDefinitionId::StaticCg, {{"Static CG to Ground", "feet", f64}, {"Static Pitch", "radians", f64}});
    lf_add(DataDefinitionId::LightOnStates, {{"Light On States", "Mask", i64}});
    // lf_onAiInRange copies this block into its struct of the same name. Swapping two of the
    // eight-byte entries here would keep the size at 56 and so pass the size check there, but mix
    // up the values.
    lf_add(DataDefinitionId::AiGroundInfo, {aboveGround, {"Ground Altitude", "feet", f64}, onGround,
                                            {"ATC ID", nullptr, simConnectTypeString32}});

    // Ties each of our numbers to a simulator event name; sending 219, for example, then means
    // GEAR_SET. The mapping comes before the group below, which refers to the same numbers.
    for (auto [id, name] : {
             std::pair{EventId::GearSet, "GEAR_SET"},
             std::pair{EventId::EngineAutoStart, "ENGINE_AUTO_START"},
             std::pair{EventId::EngineAutoShutdown, "ENGINE_AUTO_SHUTDOWN"},
             std::pair{EventId::ThrottleSet, "THROTTLE_SET"},
             std::pair{EventId::FlapsSet, "FLAPS_SET"},
             std::pair{EventId::SpoilersSet, "SPOILERS_SET"},
             std::pair{EventId::NavLightsSet, "NAV_LIGHTS_SET"},
             std::pair{EventId::BeaconLightsSet, "BEACON_LIGHTS_SET"},
             std::pair{EventId::LandingLightsSet, "LANDING_LIGHTS_SET"},
             std::pair{EventId::TaxiLightsSet, "TAXI_LIGHTS_SET"},
             std::pair{EventId::StrobesSet, "STROBES_SET"},
             std::pair{EventId::LogoLightsSet, "LOGO_LIGHTS_SET"},
             std::pair{EventId::CabinLightsSet, "CABIN_LIGHTS_SET"},
             std::pair{EventId::AllLightsToggle, "ALL_LIGHTS_TOGGLE"},
             std::pair{EventId::FreezeLatitudeLongitudeSet, "FREEZE_LATITUDE_LONGITUDE_SET"},
             std::pair{EventId::FreezeAltitudeSet, "FREEZE_ALTITUDE_SET"},
             std::pair{EventId::FreezeAttitudeSet, "FREEZE_ATTITUDE_SET"},
         })
        SimConnect_MapClientEventToSimEvent(h, gf_id(id), name);

    // Three doubles, 24 bytes; the throttle levers are those of engines 1 and 2 only.
    lf_add(DataDefinitionId::AiLevers, {{"SPOILERS HANDLE POSITION", "percent", f64},
                                        {"GENERAL ENG THROTTLE LEVER POSITION:1", "percent", f64},
                                        {"GENERAL ENG THROTTLE LEVER POSITION:2", "percent", f64}});

    // Every client event but the engine start is maskable in the AI group.
    for (EventId id : {EventId::NavLightsSet, EventId::BeaconLightsSet, EventId::LandingLightsSet,
                       EventId::TaxiLightsSet, EventId::StrobesSet, EventId::LogoLightsSet, EventId::CabinLightsSet,
                       EventId::AllLightsToggle, EventId::FlapsSet, EventId::SpoilersSet, EventId::GearSet,
                       EventId::EngineAutoShutdown, EventId::ThrottleSet, EventId::FreezeLatitudeLongitudeSet,
                       EventId::FreezeAltitudeSet, EventId::FreezeAttitudeSet})
        SimConnect_AddClientEventToNotificationGroup(h, gf_id(GroupId::AiEvents), gf_id(id), true);

    // The simulator serves groups in order of priority, so this one comes ahead of groups with a
    // lower one.
    SimConnect_SetNotificationGroupPriority(h, gf_id(GroupId::AiEvents), simConnectGroupPriorityHighest);
}

} // namespace apv
