// The program's functions that the parking calls, as installed at start.
#include "parking/app_links.h"

namespace apv {

ParkingAppLinks& gf_parkingAppLinks()
{
    // Built at the first call, so the links exist even for a caller that runs during static
    // initialization.
    static ParkingAppLinks links;
    return links;
}

void gf_callSetLateralRange(int nm)
{
    // Calling an empty std::function throws std::bad_function_call, so each of these wrappers
    // tests its link first.
    if (const auto& f = gf_parkingAppLinks().setLateralRange)
        f(nm);
}

void gf_callAutoRange()
{
    if (const auto& f = gf_parkingAppLinks().autoRange)
        f();
}

void gf_callClearParametersChanged()
{
    if (const auto& f = gf_parkingAppLinks().clearParametersChanged)
        f();
}

bool gf_callParametersChanged()
{
    const auto& f = gf_parkingAppLinks().parametersChanged;
    // The left side guards the call: an unset link gives false without being called.
    return f && f();
}

void gf_callMarkParametersChanged()
{
    if (const auto& f = gf_parkingAppLinks().markParametersChanged)
        f();
}

void gf_callClearParkTrafficOnlyChanged()
{
    if (const auto& f = gf_parkingAppLinks().clearParkTrafficOnlyChanged)
        f();
}

} // namespace apv
