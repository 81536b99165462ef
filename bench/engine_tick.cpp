// One engine tick with 300 and with 1000 live aircraft in the air, each with
// a track of reports 2 s apart, and two traffic records a tick to apply (each
// searched for among all acts), against the bare loop over the same vector.
// The moving case runs the same counts with real motion: half of them taxi
// along zigzags (a corner every 10 s, each a curve), half fly gentle turns;
// every act starts a new segment every 2 s and steps every tick.
// SimConnect is switched off: its requests are round trips to the simulator,
// not engine work, and the queues drop what they get.
#include "engine/engine_tick.h"
#include "engine/traffic_apply.h"
#include "foundation/geodesy.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "records/traffic_handover.h"
#include "simlink/queues.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The slot of records the report filter refuses (same time stamp as the
// act's last one), spread over the vector, so that a search goes half way
// through it on average.
void lf_fillSlot(int count)
{
    std::lock_guard lock(apv::trafficBatchMutex);
    apv::trafficBatch.clear();
    for (std::size_t r = 0; r < recordsInSlot; ++r) {
        apv::LiveRecord record;
        record.hexId = 20000 + static_cast<std::uint32_t>((r * 7919) % static_cast<std::size_t>(count));
        record.timestamp = t0;
        record.point = lf_point(0, 0, 0);
        apv::trafficBatch.push_back(std::move(record));
    }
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
    lf_fillSlot(count);
}

apv::AircraftInfo lf_info(int i, int category)
{
    apv::AircraftInfo info;
    info.hexId = 20000 + static_cast<std::uint32_t>(i);
    info.type = "A320";
    info.callsign = "DLH" + std::to_string(i);
    info.halfSpan = 17.0 / 1852;
    apv::gf_setCategoryRates(info, category);
    return info;
}

// Reports 2 s apart along a way that turns by turnDeg every fifth report.
std::vector<apv::TrackPoint> lf_way(apv::LatLon at, double knots, double turnDeg, bool airborne, int start)
{
    std::vector<apv::TrackPoint> way;
    double course = 0;
    for (int n = 0; n < trackPoints; ++n) {
        apv::TrackPoint p;
        p.lat = at.lat;
        p.lon = at.lon;
        p.groundSpeed = knots;
        p.track = course * apv::radToDeg;
        p.airspeed = knots;
        p.airborne = airborne;
        p.altitude = airborne ? 5000 : 0;
        p.dueTick = start + 1 + n * reportTicks;
        way.push_back(p);
        if (n % 5 == 4)
            course += (n / 5 % 2 == 0 ? 1 : -1) * turnDeg * apv::degToRad;
        at = apv::gf_destinationPoint(at, course, knots * 2 / 3600 * 6076.11549);
    }
    return way;
}

// count acts in the simulator with real motion: even ones taxiing, odd ones flying.
void lf_buildMovingWorld(int count)
{
    apv::acts.clear();
    apv::engineTicks = 1;
    const int start = apv::engineTicks;
    for (int i = 0; i < count; ++i) {
        const bool flying = i % 2 == 1;
        const apv::LatLon origin{49.5 + 0.002 * (i / 40), 8.0 + 0.003 * (i % 40)};
        const std::vector<apv::TrackPoint> way =
            lf_way(origin, flying ? 250 : 15, flying ? 5 : 30, flying, start);
        apv::Act act(lf_info(i, apv::Large), way.front(), t0);
        act.track.insert(act.track.end(), way.begin() + 1, way.end());
        act.simState = apv::SimState::InSim;
        act.objectId = 100 + static_cast<std::uint32_t>(i);
        act.onGround = !flying;
        act.phase = flying ? apv::ActPhase::Airborne : apv::ActPhase::Taxi;
        act.pose.latitude = origin.lat;
        act.pose.longitude = origin.lon;
        act.pose.altitude = way.front().altitude;
        apv::acts.push_back(std::move(act));
    }
    lf_fillSlot(count);
}

// Ticks over the world that build makes, rebuilt before its tracks run out.
void lf_tickWorld(benchmark::State& state, void (*build)(int))
{
    const int count = static_cast<int>(state.range(0));
    apv::simConnectDisabled = true;
    apv::acts.reserve(1024);
    build(count);
    for (auto _ : state) {
        if (apv::engineTicks >= ticksPerWorld) {
            state.PauseTiming();
            build(count);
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

void BM_EngineTick(benchmark::State& state) { lf_tickWorld(state, lf_buildWorld); }

void BM_EngineTickMoving(benchmark::State& state)
{
    lf_tickWorld(state, lf_buildMovingWorld);
    // Each act has moved along its way, none is holding or extrapolating.
    const auto idle = std::count_if(apv::acts.begin(), apv::acts.end(), [](const apv::Act& a) {
        return a.holding || a.extrapolationCount != 0 || a.track.size() < 2;
    });
    if (idle > 0)
        state.SkipWithError("acts stopped moving");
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
BENCHMARK(BM_EngineTickMoving)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActsLoopBaseline)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
