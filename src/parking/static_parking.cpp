// The static parking's busy state and window controls, and what the window shows of the statics.
#include "parking/static_parking.h"

#include "foundation/settings.h"
#include "foundation/week_slot.h"
#include "records/engine_data.h"
#include "shell/main_window.h"
#include "shell/setting_values.h"
#include "shell/status_line.h"

namespace apv {

std::atomic<bool> staticParkingBusy{false};
std::set<std::string> liveTrafficCallsigns;
std::set<std::uint32_t> liveTrafficIds;

namespace {

// Minutes set in the window's renewal countdown each time a parking has been placed.
constexpr int renewalMinutes = 19;

void lf_enableParkingButtons(bool on)
{
    flushStaticButton.enable(on);
    rereadButton.enable(on);
}

} // namespace

// A second call while busy only sets the same states again, which happens in one renewal:
// gf_adjustStaticParking calls it at its start and may reach it once more through
// lf_removeListedStatics.
void gf_disableParkingControls()
{
    staticParkingBusy = true;
    for (const auto* setting : {&parkingPercentagePar, &customMaxParkPar})
        setting->enable(false);
    for (const auto* setting : {&initialLoadOnlyPar, &parkFakePar, &parkSoftPar, &rtParkTrafficOnlyPar, &weekPar})
        setting->enable(false);
    maxFitFlPar.enable(false);
    lf_enableParkingButtons(false);
    gf_clearMessage();
    gf_invalidateRegion(parkingBand);
}

void gf_reenableParkingControls()
{
    staticParkingBusy = false;
    mainWindow.renewalCountdown = renewalMinutes;
    gf_invalidateRegion(parkingBand);
    customMaxParkPar.enable(true);
    rtParkTrafficOnlyPar.enable(true);
    gf_enableParkingControls();
    lf_enableParkingButtons(true);
    gf_clearMessage();
    gf_invalidateRegion(parkingBand);
}

// A static on its way out still counts for as long as its state is Removing. The count is returned
// whatever update says; update only adds the work for the average.
int gf_averageStaticParkedTime(bool update)
{
    const hh now = currentHh.load();
    int count = 0;
    int halfHours = 0;
    for (const AiAircraft& s : statics)
        if (s.simState == SimState::InSim || s.simState == SimState::Removing) {
            ++count;
            if (update)
                halfHours += gf_halfHoursSince(s.parkedHh, now);
        }
    if (update && !weekPar.value) {
        // Each static has stood for half of its last half hour, on average.
        const float average = count > 0 ? static_cast<float>(halfHours) / (2.0f * static_cast<float>(count)) + 0.5f
                                        : -1.0f;
        // The exchange stores the new average and hands back the old one in a single step, so the
        // band is repainted only when the figure changed. With no statics it is exactly -1 each
        // time, which compares equal.
        if (mainWindow.averageFitStatic.exchange(average) != average)
            gf_invalidateRegion(parkingBand);
    }
    return count;
}

} // namespace apv
