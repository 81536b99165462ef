// The count of learnt stand changes and its mirror in the window.
#include "parking/stand_updates.h"

#include "shell/main_window.h"

namespace apv {

std::int32_t standUpdates = 0;

void gf_setStandUpdates(std::int32_t count)
{
    standUpdates = count;
    if (mainWindow.parkingUpdates.exchange(count) != count)
        gf_invalidateRegion(parkingBand);
}

void gf_countStandUpdate() { gf_setStandUpdates(standUpdates + 1); }

} // namespace apv
