#pragma once
// The seven light switches of an AI aircraft, in the order the engine keeps them.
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

} // namespace apv
