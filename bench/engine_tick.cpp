// One engine tick with 300 and with 1000 live aircraft in the air, each with
// a track of reports 2 s apart, and two traffic records a tick to apply (each
// searched for among all acts), against the bare loop over the same vector.
// SimConnect is switched off: its requests are round trips to the simulator,
// not engine work, and the queues drop what they get.
#include "engine/engine_data.h"
#include "engine/engine_tick.h"
#include "engine/engine_ticks.h"
#include "engine/traffic_handover.h"
#include "simlink/queues.h"

#include <benchmark/benchmark.h>

#include <mutex>

namespace {

constexpr double t0 = 1700000000.0;
constexpr int reportTicks = 200;
constexpr int trackPoints = 150;
// Rebuilt before the tracks run out.
constexpr int ticksPerWorld = reportTicks * (trackPoints - 2);
constexpr std::size_t recordsInSlot = 2 * static_cast<std::size_t>(ticksPerWorld);

apv::TrackPoint lf_point(int i, int n, int dueTick)
{
    apv::TrackPoint p;
    p.lat = 49.5 + 0.001 * i + 0.0005 * n;
    p.lon = 8.0 + 0.001 * i;
    p.altitude = 5000 + 10 * n;
    p.groundSpeed = 250;
    p.track = 10;
    p.airspeed = 260;
    p.airborne = true;
    p.dueTick = dueTick;
    return p;
}

// count acts in the simulator, airborne, and a slot of records of theirs that
// the report filter refuses (same time stamp as the act's last one).
void lf_buildWorld(int count)
{
    apv::acts.clear();
    apv::engineTicks = 1;
    const int start = apv::engineTicks;
    for (int i = 0; i < count; ++i) {
        apv::AircraftInfo info;
        info.hexId = 20000 + static_cast<std::uint32_t>(i);
        info.type = "A320";
        info.callsign = "DLH" + std::to_string(i);
        apv::Act act(std::move(info), lf_point(i, 0, start + 1), t0);
        for (int n = 1; n < trackPoints; ++n)
            act.track.push_back(lf_point(i, n, start + 1 + n * reportTicks));
        act.simState = apv::SimState::InSim;
        act.objectId = 100 + static_cast<std::uint32_t>(i);
        act.latStep = 0.0005 / reportTicks;
        act.altitudeStep = 10.0 / reportTicks;
        act.speed = 250;
        apv::acts.push_back(std::move(act));
    }
    std::lock_guard lock(apv::trafficBatchMutex);
    apv::trafficBatch.clear();
    for (std::size_t r = 0; r < recordsInSlot; ++r) {
        apv::LiveRecord record;
        // Spread over the vector, so a search goes half way through it on average.
        record.hexId = 20000 + static_cast<std::uint32_t>((r * 7919) % static_cast<std::size_t>(count));
        record.timestamp = t0;
        record.point = lf_point(0, 0, 0);
        apv::trafficBatch.push_back(std::move(record));
    }
}

void BM_EngineTick(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    apv::simConnectDisabled = true;
    apv::acts.reserve(1024);
    lf_buildWorld(count);
    for (auto _ : state) {
        if (apv::engineTicks >= ticksPerWorld) {
            state.PauseTiming();
            lf_buildWorld(count);
            state.ResumeTiming();
        }
        apv::gf_engineTick();
    }
    if (apv::acts.size() != static_cast<std::size_t>(count))
        state.SkipWithError("acts were lost");
    state.counters["acts"] = static_cast<double>(count);
    state.counters["ns_per_act"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

// The bare walk over the same vector: every act's state read, nothing done.
void BM_ActsLoopBaseline(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    lf_buildWorld(count);
    for (auto _ : state) {
        int inSim = 0;
        for (const apv::Act& act : apv::acts)
            inSim += act.simState == apv::SimState::InSim ? 1 : 0;
        benchmark::DoNotOptimize(inSim);
    }
    state.counters["acts"] = static_cast<double>(count);
}

} // namespace

BENCHMARK(BM_EngineTick)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActsLoopBaseline)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
