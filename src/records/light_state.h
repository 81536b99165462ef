#pragma once
// The seven light switches of an AI aircraft, in the order they are sent, and
// the states the engine sends at the steps of an aircraft's life.
namespace apv {

struct LightState {
    int nav = 0;
    int beacon = 0;
    int landing = 0;
    int taxi = 0;
    int strobe = 0;
    int logo = 0;
    int cabin = 0;
};

// Start of a push back and of a pull out.
inline constexpr LightState pushBackLights{1, 1, 0, 1, 0, 1, 0};
// Start of the take-off roll and of a touch-and-go.
inline constexpr LightState takeOffLights{1, 1, 1, 1, 1, 1, 0};
// An airborne segment starting below 10000 ft, once per crossing.
inline constexpr LightState lowAltitudeLights{1, 1, 1, 1, 1, 1, 1};
// An airborne segment starting at or above 10000 ft, once per crossing.
inline constexpr LightState highAltitudeLights{1, 1, 0, 0, 0, 0, 1};
// The landing roll ends because the heading left the runway's.
inline constexpr LightState runwayVacatedLights{1, 1, 0, 1, 0, 1, 1};
// The parked set-up (AiAircraft::setParkedConfiguration) takes nav from
// NAV_LIGHTS_WHILE_PARKED and draws the cabin.

} // namespace apv
