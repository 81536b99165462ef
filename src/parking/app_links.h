#pragma once
// What the parking calls of the program above it. The program installs the
// links once at start; an unset link does nothing (as in tests that need
// no program around the parking).
#include <functional>

namespace apv {

struct ParkingAppLinks {
    // gf_setLateralRange: LATERAL_RANGE, rangeNm and rangeMeters from a value.
    std::function<void(int)> setLateralRange;
    // gf_autoRange: the automatic live-traffic range for the present situation.
    std::function<void()> autoRange;
    // apfParametersChanged := false.
    std::function<void()> clearParametersChanged;
    // apfParametersChanged: a per-airport setting changed while a park airport is loaded.
    std::function<bool()> parametersChanged;
    // apfParametersChanged := true.
    std::function<void()> markParametersChanged;
    // parkTrafficOnlyChanged := false: a new plan follows RT_PARKTRAFFIC_ONLY as it is.
    std::function<void()> clearParkTrafficOnlyChanged;
};

ParkingAppLinks& gf_parkingAppLinks();

void gf_callSetLateralRange(int nm);
void gf_callAutoRange();
void gf_callClearParametersChanged();
// False while no link is installed.
bool gf_callParametersChanged();
void gf_callMarkParametersChanged();
void gf_callClearParkTrafficOnlyChanged();

} // namespace apv
