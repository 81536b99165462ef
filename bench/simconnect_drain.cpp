// One busy frame's drain (1,000 positions and 200 client events) through our
// SimConnect layer to the in-process simulator stand-in, against a bare write
// of the same bytes to the same socket in the same run; and how long the
// engine's locked steps of a tick wait while the link drains such frames.
#include "simconnect/simconnect.h"
#include "simconnect/wire.h"
#include "simlink/ids.h"
#include "simlink/link_internal.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simulator/simulator.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int positions = 1000;
constexpr int events = 200;
constexpr std::uint32_t firstObject = 100;

double lf_micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double lf_percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// The stand-in with the 1,000 objects the positions go to, and the link's
// connection to it with every definition made.
struct Bench {
    apv::test::TempDir dir{false};
    std::unique_ptr<apv::standin::Simulator> sim;

    bool start()
    {
        apv::standin::SimulatorConfig config;
        config.socketPath = dir / "sim.sock";
        config.flightRunning = false;
        config.firstAiObjectId = firstObject;
        ::setenv("APVA_SIMCONNECT_SOCKET", config.socketPath.c_str(), 1);
        sim = std::make_unique<apv::standin::Simulator>(config);
        SimConnectHandle h = nullptr;
        if (SimConnect_Open(&h, "APVA", nullptr, 0, nullptr, 0) != simConnectOk)
            return false;
        apv::simConnectHandle = h;
        apv::lf_defineSimConnectData();
        apv::gf_reserveSimConnectQueues();
        for (int i = 0; i < positions; ++i)
            sim->addForeignAircraft("OBJ" + std::to_string(i), 50.0, 8.0, 1000);
        SimConnect_CallDispatch(h, [](SimConnectRecv*, std::uint32_t, void*) {}, nullptr);
        sim->clearTrace();
        return true;
    }
    ~Bench()
    {
        if (auto h = apv::simConnectHandle.exchange(nullptr))
            SimConnect_Close(h);
    }
};

// What the engine queues in one tick: a position for every object, then the events.
void lf_queueTick()
{
    for (int i = 0; i < positions; ++i) {
        apv::PositionUpdate u;
        u.objectId = firstObject + static_cast<std::uint32_t>(i);
        u.pose.latitude = 50.0 + i * 1e-5;
        u.pose.longitude = 8.0;
        apv::positionBufferToFill->push_back(u);
    }
    apv::gf_swapPositionBuffers();
    for (int i = 0; i < events; ++i)
        apv::gf_queueClientEvent({firstObject + static_cast<std::uint32_t>(i), apv::gf_id(apv::EventId::GearSet), 1});
}

void BM_DrainAgainstBareWrite(benchmark::State& state)
{
    Bench bench;
    if (!bench.start()) {
        state.SkipWithError("no connection to the stand-in");
        return;
    }
    apv::standin::Simulator& sim = *bench.sim;
    // The bytes of one drain, as the stand-in received them.
    sim.recordReceivedBytes(true);
    lf_queueTick();
    apv::lf_sendQueuedCommands();
    const std::string bytes = sim.takeReceivedBytes();
    sim.recordReceivedBytes(false);
    const int fd = apv::gf_simConnectSocket(apv::simConnectHandle);
    // Both writes are measured alone: the stand-in takes them in between.
    sim.serveInBackground(false);

    std::vector<double> drains, bares;
    for (auto _ : state) {
        state.PauseTiming();
        lf_queueTick();
        sim.clearTrace(); // the stand-in has taken in all that came before
        state.ResumeTiming();
        const auto t0 = Clock::now();
        apv::lf_sendQueuedCommands();
        const auto t1 = Clock::now();
        state.PauseTiming();
        sim.clearTrace();
        const auto t2 = Clock::now();
        const bool written = apv::wire::gf_writeAll(fd, bytes, -1);
        const auto t3 = Clock::now();
        sim.clearTrace();
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError("bare write failed");
            break;
        }
        drains.push_back(lf_micros(t1 - t0));
        bares.push_back(lf_micros(t3 - t2));
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double drain = lf_percentile(drains, 0.5);
    const double bare = lf_percentile(bares, 0.5);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["drain_p50_us"] = drain;
    state.counters["drain_p99_us"] = lf_percentile(drains, 0.99);
    state.counters["bare_p50_us"] = bare;
    state.counters["bare_p99_us"] = lf_percentile(bares, 0.99);
    state.counters["ratio_p50"] = bare > 0 ? drain / bare : 0;
}
BENCHMARK(BM_DrainAgainstBareWrite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The engine's side of 300 ticks of 10 ms while the link drains a busy frame
// every 16 ms (60 frames a second): how long the tick's locked steps (the
// position hand-over and the 200 event pushes) take, waits for the drain included.
void BM_TickLockStepsWhileTheLinkDrains(benchmark::State& state)
{
    Bench bench;
    if (!bench.start()) {
        state.SkipWithError("no connection to the stand-in");
        return;
    }
    apv::simFrameRate = 60; // above 50: the hand-over waits for the link instead of dropping the tick's positions
    std::vector<double> steps, drains;
    for (auto _ : state) {
        std::jthread link([&drains](std::stop_token stop) {
            auto next = Clock::now();
            while (!stop.stop_requested()) {
                const auto t0 = Clock::now();
                apv::lf_sendQueuedCommands();
                drains.push_back(lf_micros(Clock::now() - t0));
                next += 16ms;
                std::this_thread::sleep_until(next);
            }
        });
        auto next = Clock::now();
        for (int tick = 0; tick < 300; ++tick) {
            for (int i = 0; i < positions; ++i) {
                apv::PositionUpdate u;
                u.objectId = firstObject + static_cast<std::uint32_t>(i);
                apv::positionBufferToFill->push_back(u);
            }
            const auto t0 = Clock::now();
            apv::gf_swapPositionBuffers();
            for (int i = 0; i < events; ++i)
                apv::gf_queueClientEvent(
                    {firstObject + static_cast<std::uint32_t>(i), apv::gf_id(apv::EventId::GearSet), 1});
            steps.push_back(lf_micros(Clock::now() - t0));
            next += 10ms;
            std::this_thread::sleep_until(next);
        }
        link.request_stop();
    }
    state.counters["ticks"] = static_cast<double>(steps.size());
    state.counters["steps_p50_us"] = lf_percentile(steps, 0.5);
    state.counters["steps_p99_us"] = lf_percentile(steps, 0.99);
    state.counters["steps_max_us"] = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
    state.counters["drain_p50_us"] = lf_percentile(drains, 0.5);
    state.counters["drain_max_us"] = drains.empty() ? 0 : *std::max_element(drains.begin(), drains.end());
}
BENCHMARK(BM_TickLockStepsWhileTheLinkDrains)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
