#pragma once
// One whole run of apva, headless, in a world of its own: the working folder
// and private %APPDATA% made by scripts/make_workdir.sh, the three stand-ins
// in this process (download server and live-traffic service on 127.0.0.1
// port 0, the simulator on a socket in the world's runtime folder), and apva
// as a child process. The simulator's seconds come from a clock the test
// drives, so the periodic jobs run by simulator seconds, not by wall time.
#include "downloadserver/download_server.h"
#include "simulator/simulator.h"
#include "trafficservice/traffic_service.h"

#include "support/temp_dir.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace apv::e2e {

using namespace std::chrono_literals;

inline constexpr const char* standinLicence = "APVA-E2E-LICENCE-7";

// Sends the simulator's frames: framesPerSecond frames make one simulator
// second. Runs at a chosen pace, or stands still so that no second passes.
class SimClock {
public:
    explicit SimClock(standin::Simulator& sim, int framesPerSecond);
    ~SimClock();
    SimClock(const SimClock&) = delete;
    SimClock& operator=(const SimClock&) = delete;

    // Simulator seconds per second of wall time; 0 stops the clock.
    void setPace(double simSecondsPerSecond);
    // Simulator seconds sent so far.
    double seconds() const;

private:
    void run();

    standin::Simulator& sim_;
    const int framesPerSecond_;
    std::atomic<double> pace_{0};
    std::atomic<long long> frames_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct WorldOptions {
    // Name of the scenario pair in data/scenarios (NAME.sim, NAME.traffic.json).
    std::string scenario = "eddf";
    // In place of the scenario's .sim file, when not empty.
    std::string simScenarioText;
    // Settings written into parameters.xml before the first start (key, value).
    std::vector<std::pair<std::string, std::string>> settings;
    int framesPerSecond = 4;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The simulator stand-in starts listening; apva connects on its next try.
    void startSimulator();
    void stopSimulator();
    standin::Simulator& sim() { return *sim_; }
    SimClock& clock() { return *clock_; }
    standin::TrafficService& traffic() { return *traffic_; }
    standin::DownloadServer& downloads() { return *downloads_; }

    // Starts apva in the working folder; false when it could not be spawned.
    bool startApva();
    // Another apva beside the first, with the same world; returns its exit
    // code, or -1 when it did not end within the limit.
    int runSecondInstance(std::chrono::milliseconds limit);
    bool apvaRunning();
    void signalApva(int signal);
    // The exit code, or -1 when apva did not end within the limit.
    int waitForExit(std::chrono::milliseconds limit);

    // Log.txt of the working folder as it stands.
    std::string log() const;
    // Waits until Log.txt holds the text (from `from` on); false at the limit.
    bool waitForLog(std::string_view text, std::chrono::milliseconds limit, std::size_t from = 0) const;
    std::size_t logCount(std::string_view text) const;
    // apva's stderr as it stands.
    std::string errorOutput() const;
    // The end of Log.txt and apva's stderr, for a failing assertion.
    std::string tail() const;

    std::string parametersXml() const;
    // The value attribute stored for one setting in parameters.xml, or none.
    std::optional<std::string> storedSetting(const std::string& key) const;

    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path work() const { return root() / "apva"; }
    std::filesystem::path appData() const { return root() / "appdata"; }
    std::filesystem::path flightPlanFolder() const { return appData() / "APVA" / "orig_dest"; }
    std::filesystem::path socketPath() const { return root() / "runtime" / "simconnect.sock"; }

private:
    pid_t spawnApva(const std::filesystem::path& out, const std::filesystem::path& err);

    WorldOptions options_;
    test::TempDir root_{false};
    std::unique_ptr<standin::DownloadServer> downloads_;
    std::unique_ptr<standin::TrafficService> traffic_;
    std::unique_ptr<standin::Simulator> sim_;
    std::unique_ptr<SimClock> clock_;
    pid_t apva_ = -1;
    int exitCode_ = -1;
};

// Polls pred every 20 ms until it holds or the limit has passed.
template <class Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end)
            return pred();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::filesystem::path apvaProgram();

} // namespace apv::e2e
