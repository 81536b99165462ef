#include "app/entry.h"

#include "airportscan/addon_scan.h"
#include "app/auto_range.h"
#include "app/final_exit.h"
#include "app/request_flags.h"
#include "app/run_thread.h"
#include "app/settings_load.h"
#include "app/startup.h"
#include "app/window_create.h"
#include "app/window_proc.h"
#include "engine/traffic_apply.h"
#include "foundation/log.h"
#include "foundation/message_sink.h"
#include "parking/app_links.h"
#include "parking/parking_hooks.h"
#include "platform/single_instance.h"
#include "records/traffic_handover.h"
#include "shell/exit_request.h"
#include "shell/panel_sources.h"
#include "shell/status_line.h"
#include "simlink/link_thread.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace apv {

int wWinMain(HINSTANCE instance, HINSTANCE, char16_t*, int)
{
    std::string failure;
    switch (gf_acquireSingleInstance(instanceMutexName, gf_instanceLockFolder(), &failure)) {
    case InstanceLock::AlreadyRunning:
        fmt::print(stderr, "{} is running already: this second instance ends\n", shortName);
        return alreadyRunningExitCode;
    case InstanceLock::Unavailable:
        // Without a lock folder a second instance cannot be told apart; running
        // anyway beats refusing to start at all.
        fmt::print(stderr, "{}: cannot check for another running instance ({})\n", shortName, failure);
        break;
    case InstanceLock::Acquired:
        break;
    }
    try {
        gf_openLog();
    } catch (const std::exception& e) {
        fmt::print(stderr, "{} cannot start: its log file Log.txt cannot be written in this folder ({})\n", shortName,
                   e.what());
        return logUnavailableExitCode;
    }
    gf_installParkingHooks();
    gf_panelSources().tbloEntryCount = [] { return tbloEntryCount.load(); };
    // The traffic reader lies below the engine: the start-up history reaches
    // the acts through this entry.
    gf_setTrafficRecordApply(lf_applyTrafficRecord);
    gf_parkingAppLinks() = {gf_setLateralRange, gf_autoRange, [] { apfParametersChanged = false; },
                            [] { return apfParametersChanged.load(); }, [] { apfParametersChanged = true; },
                            [] { parkTrafficOnlyChanged = false; }};
    gf_setExitThreadBody(FinalExit);
    gf_setMessageSink([](std::string_view text) { gf_showMessage(text); });
    startUpEntry = lf_startUpAPVA;
    return initInstance(instance);
}

void gf_endProcess(int exitCode)
{
    // The exit thread asked the link thread to stop; let it close its connection.
    // A run that never ended may still be assigning the thread: leave it then.
    if (!gf_startUpThreadRunning() && simConnectThread.joinable()) {
        simConnectThread.request_stop();
        simConnectThread.join();
    }
    gf_closeLog();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace apv
