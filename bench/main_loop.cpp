// The main loop against the simulator stand-in: the real link thread, the
// stand-in sending 30 frames a simulated second on its own timer, and the
// once-per-second user-aircraft request that gives the loop its seconds. The
// loop runs for 10 simulated seconds; every engine tick is time-stamped and
// the spread of the tick periods is reported (the loop aims at 10 ms).
#include "shell/exit_request.h"
#include "app/main_loop.h"
#include "simconnect/simconnect.h"
#include "simlink/ids.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simulator/simulator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double simulatedSeconds = 10;
constexpr double framesPerSecond = 30;

template <class Pred>
bool lf_waitFor(Pred pred, std::chrono::milliseconds limit)
{
    // The condition is tested before the clock, so one that already holds returns true without
    // sleeping, even with a limit of zero.
    const auto end = Clock::now() + limit;
    while (!pred()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Takes a copy, so sorting leaves the caller's order alone. The index is cut down, not
// interpolated: 1000 values at p = 0.99 give 989.01, hence v[989]. The list must not be empty, as
// size() - 1 would wrap around.
double lf_percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::clamp(p * static_cast<double>(v.size() - 1), 0.0,
                                                       static_cast<double>(v.size() - 1)));
    return v[i];
}

void BM_MainLoopTenSimulatedSeconds(benchmark::State& state)
{
    namespace fs = std::filesystem;
    // The process id keeps two runs at once from sharing a socket. The variable is set before the
    // link thread starts.
    const fs::path socket = fs::temp_directory_path() / ("apva-bench-" + std::to_string(::getpid()) + ".sock");
    ::setenv("APVA_SIMCONNECT_SOCKET", socket.c_str(), 1);

    std::vector<double> periods;
    for (auto _ : state) {
        apv::standin::SimulatorConfig config;
        config.socketPath = socket;
        config.framesPerSecond = framesPerSecond;
        config.automaticFrames = true;
        config.scenario = apv::standin::gf_parseScenario(
            "at 0 lat=50.04862 lon=8.56972 alt=364 agl=0 gs=0 heading=337 on_ground=1\n");
        apv::standin::Simulator sim(config);

        // An earlier pass leaves exitRequested set, so both flags are cleared before the threads
        // start.
        apv::exitRequested = false;
        apv::userClosed = false;
        apv::simConnectThread = std::jthread(apv::SimClient);
        if (!lf_waitFor([] { return apv::flightRunning.load() && apv::simConnectHandle.load() != nullptr; }, 10s)) {
            state.SkipWithError("the link did not connect to the stand-in");
            break;
        }
        {
            // The braces release the mutex before the main loop starts.
            std::lock_guard lock(apv::simConnectMutex);
            SimConnect_RequestDataOnSimObject(apv::simConnectHandle, apv::gf_id(apv::RequestId::UserOnGround),
                                                   apv::gf_id(apv::DataDefinitionId::UserOnGround), 0,
                                                   simConnectPeriodSecond, 0, 0, 0, 0);
        }

        std::vector<Clock::time_point> ticks;
        // Room for far more than the roughly 1000 ticks expected (10 s at 10 ms), so that growing
        // the vector doesn't disturb the periods being measured.
        ticks.reserve(4096);
        auto& calls = apv::gf_mainLoopCalls();
        // The original hook is kept, called from the wrapper, and put back after the loop: the
        // wrapper refers to locals of this pass and must not outlive them.
        const auto engineTick = calls.engineTick;
        calls.engineTick = [&] {
            ticks.push_back(Clock::now());
            if (engineTick)
                engineTick();
        };
        // Frames already sent while connecting don't count; the stopper waits for 10 * 30 = 300
        // more.
        const auto firstFrame = sim.frameIndex();
        // mainLoop() occupies this thread, so another one has to end it.
        std::jthread stopper([&](std::stop_token stop) {
            const auto frames = static_cast<std::uint64_t>(simulatedSeconds * framesPerSecond);
            while (!stop.stop_requested() && sim.frameIndex() - firstFrame < frames)
                std::this_thread::sleep_for(1ms);
            apv::exitRequested = true; // seen at the next simulated second
        });
        apv::mainLoop();
        // If the loop returned for another reason, this frees the stopper from waiting for its
        // remaining frames.
        stopper.request_stop();
        stopper.join();
        calls.engineTick = engineTick;
        // The link thread is joined while sim still exists, since sim is destroyed at the end of
        // the pass.
        apv::simConnectThread.request_stop();
        apv::simConnectThread.join();

        // Starts at 1 because a period needs two ticks: n ticks give n - 1 periods.
        for (std::size_t i = 1; i < ticks.size(); ++i)
            periods.push_back(std::chrono::duration<double, std::milli>(ticks[i] - ticks[i - 1]).count());
    }
    // Also reached after a failed connection. The mean, the extremes and the percentiles all need
    // at least one period.
    if (periods.empty())
        return;
    const double mean = std::accumulate(periods.begin(), periods.end(), 0.0) / static_cast<double>(periods.size());
    double square = 0;
    for (double p : periods)
        square += (p - mean) * (p - mean);
    state.counters["ticks"] = static_cast<double>(periods.size() + 1);
    state.counters["mean_ms"] = mean;
    state.counters["stddev_ms"] = std::sqrt(square / static_cast<double>(periods.size()));
    state.counters["min_ms"] = *std::min_element(periods.begin(), periods.end());
    state.counters["p50_ms"] = lf_percentile(periods, 0.50);
    state.counters["p99_ms"] = lf_percentile(periods, 0.99);
    state.counters["max_ms"] = *std::max_element(periods.begin(), periods.end());
    state.counters["over_11ms"] =
        static_cast<double>(std::count_if(periods.begin(), periods.end(), [](double p) { return p > 11; }));
}

} // namespace

// Wall time is reported, because CPU time would leave out what the loop spends sleeping.
BENCHMARK(BM_MainLoopTenSimulatedSeconds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
