#include "parking/static_parking.h"

#include "shell/main_window.h"
#include "shell/setting_values.h"
#include "shell/status_line.h"
#include "engine/engine_data.h"
#include "foundation/settings.h"
#include "foundation/week_slot.h"

namespace apv {

std::atomic<bool> staticParkingBusy{false};
std::set<std::string> liveTrafficCallsigns;
std::set<std::uint32_t> liveTrafficIds;

namespace {

constexpr int renewalMinutes = 19;

void lf_enableParkingButtons(bool on)
{
    flushStaticButton.enable(on);
    rereadButton.enable(on);
}

} // namespace

void gf_disableParkingControls()
{
    staticParkingBusy = true;
    lf_enableParkingButtons(false);
}

void gf_reenableParkingControls()
{
    staticParkingBusy = false;
    mainWindow.renewalCountdown = renewalMinutes;
    lf_enableParkingButtons(true);
    gf_enableParkingControls();
    gf_clearMessage();
}

// Placing static aircraft comes with the parking; until then nothing is placed.
void gf_adjustStaticParking(bool /*parkTrafficOnlyToggled*/) { gf_reenableParkingControls(); }

void gf_startStaticParking() { gf_reenableParkingControls(); }

int gf_averageStaticParkedTime(bool update)
{
    const hh now = currentHh.load();
    int count = 0;
    int halfHours = 0;
    for (const AiAircraft& s : statics)
        if (s.simState == SimState::InSim || s.simState == SimState::Removing) {
            ++count;
            if (update)
                halfHours += gf_hhDistance(s.parkedHh, now);
        }
    if (update && !weekPar.value) {
        // Each static has stood for half of its last half hour, on average.
        const float average = count > 0 ? static_cast<float>(halfHours) / (2.0f * static_cast<float>(count)) + 0.5f
                                        : -1.0f;
        if (mainWindow.averageFitStatic.exchange(average) != average)
            gf_invalidateRegion(parkingBand);
    }
    return count;
}

} // namespace apv
