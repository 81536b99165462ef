#pragma once
// A working folder with an open Log.txt, the service stand-in on 127.0.0.1 with
// the client pointed at it, and fake waits and clock.
#include "foundation/log.h"
#include "foundation/time.h"
#include "livetraffic/licence_file.h"
#include "livetraffic/login.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/qnh.h"
#include "livetraffic/rt_client.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/traffic_box.h"
#include "livetraffic/traffic_client.h"
#include "livetraffic/traffic_reader.h"
#include "shell/exit_request.h"
#include "shell/run_state.h"
#include "shell/user_position_copy.h"
#include "support/kept_global.h"
#include "support/kept_main_window.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "trafficservice/traffic_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace apv::test {

inline constexpr const char* testKey = "K3y+with&odd=chars";

class RtFixture : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    KeptMainWindow keptMainWindow_;
    // The clock hooks below reach into this fixture: they go with it.
    Kept<decltype(rtNow)> keptNow_{rtNow};
    Kept<decltype(rtSleep)> keptSleep_{rtSleep};
    Kept<std::string> keptLicenseKey_{rtLicenseKey};
    Kept<std::atomic<double>> keptRange_{rangeNm};
    // What a reader's ending asks for.
    Kept<std::atomic<bool>> keptExitRequested_{exitRequested};
    Kept<std::atomic<ExitReason>> keptExitReason_{exitReason};
    Kept<std::atomic<bool>> keptReaderError_{readerError};
    Kept<std::int32_t> keptWeatherQnh_{weatherClient.qnh};
    Kept<std::atomic<std::int32_t>> keptQnh_{currentQnh};
protected:
    void SetUp() override
    {
        gf_openLog();
        now = gf_systemNow();
        standin::ServiceSetup setup;
        setup.licences[testKey] = {1, now + 30 * 86400};
        service.configure([&](standin::ServiceSetup& s) { s = setup; });
        service.start(0);
        ::setenv("APVA_RT_BASE_URL", service.baseUrl().c_str(), 1);
        rtNow = [this] { return now; };
        rtSleep = [this](std::chrono::milliseconds ms, const std::atomic<bool>*) {
            std::function<void(int)> hook;
            int n = 0;
            {
                std::lock_guard lock(waitMutex);
                waits.push_back(ms.count());
                n = static_cast<int>(waits.size());
                hook = onWait;
            }
            if (hook)
                hook(n);
        };
        rtLicenseKey = testKey;
    }

    void TearDown() override
    {
        service.stop();
        // The readers' sessions and records, as at a program's start.
        trafficClient.reset();
        weatherClient.reset();
        // A reader that applied its start-up history closed it; the next test's reader meets it open.
        gf_openStartUpHistory();
        gf_closeLog();
    }

    // The user at Schiphol with a 40 nm box, Schiphol the park airport, and
    // logged in to the service.
    void loginAtSchiphol()
    {
        const LatLon schiphol{52.3086, 4.7639};
        UserPosition u;
        u.latitude = schiphol.lat;
        u.longitude = schiphol.lon;
        gf_setUserPositionCopy(u);
        trafficClient.setPosition(schiphol);
        rangeNm = 40;
        gf_updateTrafficBox();
        gf_trafficParkingHooks().parkAirport = [schiphol] { return ParkAirportPlace{"EHAM", schiphol, -11}; };
        gf_authenticateRt();
    }

    std::vector<std::string> logLines() { return fileLines(dir / "Log.txt"); }

    bool logHas(const std::string& part)
    {
        const auto lines = logLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    int logCount(const std::string& part)
    {
        const auto lines = logLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }

    std::vector<long long> recordedWaits()
    {
        std::lock_guard lock(waitMutex);
        return waits;
    }

    // Called with the running count of waits, on the thread that waits.
    void setOnWait(std::function<void(int)> hook)
    {
        std::lock_guard lock(waitMutex);
        onWait = std::move(hook);
        waits.clear();
    }

    TempDir dir;
    // The client's clock stands still here; the stand-in keeps the real one.
    std::int64_t now = 0;
    standin::TrafficService service;
    std::mutex waitMutex;
    std::vector<long long> waits;
    std::function<void(int)> onWait;
};

} // namespace apv::test
