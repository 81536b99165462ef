// The engine measures distances and moves points for every aircraft on every
// tick, and the parking reads half-hour sets for every stand option.
#include "foundation/bezier_leg.h"
#include "foundation/geodesy.h"
#include "foundation/half_hour_set.h"

#include <benchmark/benchmark.h>

namespace {

void distanceNm(benchmark::State& state)
{
    apv::LatLon a{52.3086, 4.7639};
    const apv::LatLon b{51.4775, -0.4614};
    for (auto _ : state) {
        benchmark::DoNotOptimize(apv::gf_distanceNm(a, b));
        // The start point moves a tiny step north on each pass, so the arguments differ every time
        // and the compiler can't compute the distance once and reuse it.
        a.lat += 1e-9;
    }
}
BENCHMARK(distanceNm);

void destinationPoint(benchmark::State& state)
{
    apv::LatLon p{52.3086, 4.7639};
    for (auto _ : state) {
        // Each result is the next call's start, so the calls depend on one another and can't
        // overlap.
        p = apv::gf_destinationPoint(p, 1.2, 50.0);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(destinationPoint);

void bezierPointAt(benchmark::State& state)
{
    const apv::BezierLeg leg{52.0, 4.0, 0.0, 100.0, 100.0, 1000.0, 0.0, 100.0};
    apv::LatLon p;
    double heading = 0;
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(leg.pointAt(p, heading, t));
        // Sweeps t through 0, 1, ... 1000 and then back to 0, so the time is an average over the
        // whole leg, both ends included.
        t = t >= 1000.0 ? 0.0 : t + 1.0;
    }
}
BENCHMARK(bezierPointAt);

void hours2bitset(benchmark::State& state)
{
    const std::string text = "0,1,2,3,4,5,6,7,8,9,10,20,30,31,32,33,40,47";
    for (auto _ : state)
        benchmark::DoNotOptimize(apv::lf_hours2bitset(text));
}
BENCHMARK(hours2bitset);

} // namespace

BENCHMARK_MAIN();
