// The main loop's ticks while no flight runs.
#include "app/main_loop.h"

#include "foundation/log.h"
#include "foundation/time.h"
#include "foundation/week_slot.h"
#include "records/traffic_handover.h"
#include "simlink/queues.h"

#include <fmt/format.h>

#include <mutex>

namespace apv {

void lf_flightNotRunning()
{
    MainLoopCalls& calls = gf_mainLoopCalls();
    if (!idleLogged) {
        gf_setTrafficBatchWanted(false);
        idleLogged = true;
        idleCountdown = idleRefreshTicks;
        {
            std::lock_guard lock(simConnectMutex);
            for (auto& buffer : positionBuffers)
                buffer.clear();
        }
        gf_log(fmt::format("{} Flight not running", gf_timeOfDayText()));
    }
    calls.processSimResults();
    if (--idleCountdown > 0)
        return;
    // About once a wall-clock second, whatever the simulator does.
    lf_reReadParkAirports();
    calls.updateTrafficBox();
    idleCountdown = idleRefreshTicks;
    calls.updateStatusCounts();
    currentHh = gf_currentHh();
}

} // namespace apv
