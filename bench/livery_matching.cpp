// The livery matching of 1000 live aircraft against a catalogue of 20,000
// liveries (80 airlines, 25 types, half of them with a registration), beside
// one hash look-up of each aircraft's airline and type as the baseline: the
// least any matching by airline and type costs. Also the build of that
// catalogue from the scanned list.
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/settings.h"
#include "liveries/livery_catalogue.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_matching.h"
#include "liveries/livery_state.h"
#include "refdata/dbase.h"
#include "refdata/download.h"
#include "shell/main_window.h"
#include "simlink/livery_reports.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr int liveryCount = 20000;
constexpr int aircraftCount = 1000;
constexpr int airlineCount = 80;
constexpr int largeTypes = 15;
constexpr int heavyTypes = 5;
constexpr int lightTypes = 5;
constexpr int typeCount = largeTypes + heavyTypes + lightTypes;

std::string lf_airline(int i) { return fmt::format("A{:02}", i); }
std::string lf_type(int i)
{
    if (i < largeTypes)
        return fmt::format("T{:02}", i);
    if (i < largeTypes + heavyTypes)
        return fmt::format("H{:02}", i);
    return fmt::format("L{:02}", i);
}

// The last 20 airlines fly only every third type, so that similar types and
// the generic liveries are reached too.
bool lf_flies(int airline, int type) { return airline < 60 || type % 3 == 0; }

std::vector<apv::LiveryData> lf_scannedList()
{
    std::vector<apv::LiveryData> list;
    list.reserve(liveryCount + typeCount);
    for (int i = 0; static_cast<int>(list.size()) < liveryCount; ++i) {
        const int airline = i % airlineCount;
        const int type = (i / airlineCount) % typeCount;
        if (!lf_flies(airline, type))
            continue;
        list.push_back({lf_airline(airline), lf_type(type), fmt::format("Livery {:05} {} {}", i, lf_airline(airline),
                                                                       lf_type(type)),
                        i % 2 == 0 ? fmt::format("R{:05}", i) : "", 1, i % 10 == 0});
    }
    // The last two light types have no generic livery: any airline's then.
    for (int type = 0; type < typeCount - 2; ++type)
        list.push_back({std::string(apv::genericAirline), lf_type(type), "Generic " + lf_type(type), "", 1, false});
    std::sort(list.begin(), list.end());
    return list;
}

// 40 % by a registration of the catalogue, the others by airline and type
// (some of them types their airline has no livery of, or airlines without
// any, or a light type no livery has), a tenth of them cargo aircraft.
std::vector<apv::AircraftInfo> lf_aircraft()
{
    std::vector<apv::AircraftInfo> all;
    for (int k = 0; k < aircraftCount; ++k) {
        apv::AircraftInfo a;
        const int type = (k * 7) % (typeCount + 1);
        a.airline = k % 10 == 9 ? fmt::format("X{:02}", k % 50) : lf_airline((k * 13) % airlineCount);
        a.type = lf_type(type);
        a.registration = k % 5 < 2 ? fmt::format("R{:05}", (k * 2 * 37) % liveryCount) : fmt::format("N{}", k);
        a.callsign = fmt::format("{}{}", a.airline, k);
        a.category = type < largeTypes ? apv::Large : (type < largeTypes + heavyTypes ? apv::Heavy : apv::Light);
        a.cargo = k % 10 == 3;
        all.push_back(std::move(a));
    }
    return all;
}

struct World {
    apv::test::TempDir dir;
    std::vector<apv::AircraftInfo> aircraft = lf_aircraft();

    World()
    {
        apv::gf_useParametersXmlPath((dir / "parameters.xml").string());
        apv::downloadBaseUrl = "http://127.0.0.1:1/";
        for (int i = 0; i < largeTypes; ++i)
            apv::largeTypes.insert(lf_type(i));
        for (int i = largeTypes; i < largeTypes + heavyTypes; ++i)
            apv::heavyTypes.insert(lf_type(i));
        for (int i = 0; i + 2 < largeTypes; i += 3)
            apv::similarTypeGroups.push_back({lf_type(i), lf_type(i + 1), lf_type(i + 2)});
        apv::helicoptersPar.value = false;
        apv::highPerfAircraftPar.value = false;
        build();
    }
    static void build()
    {
        const std::vector<apv::LiveryData> list = lf_scannedList();
        apv::scannedLiveries.assign(list.begin(), list.end());
        apv::liveryIndexesBuilt = false;
        apv::gf_processScannedLiveries();
        apv::scannedLiveries.clear();
    }
};

World& lf_world()
{
    static World world;
    return world;
}

void lf_countSteps(benchmark::State& state)
{
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < apv::matchesPerStep.size(); ++s)
        total += apv::matchesPerStep[s].load();
    for (std::size_t s = 0; s < apv::matchesPerStep.size(); ++s)
        state.counters[fmt::format("step{}", s + 1)] =
            total == 0 ? 0.0 : static_cast<double>(apv::matchesPerStep[s].load()) / static_cast<double>(total);
    for (auto& counter : apv::matchesPerStep)
        counter = 0;
}

// Arg 0: LOG off; 1: LOG on, each match a line in Log.txt; 2: LOG off and 19
// titles refused by the simulator, left out of every draw.
void BM_matchLiveLivery(benchmark::State& state)
{
    World& world = lf_world();
    apv::logPar.value = state.range(0) == 1;
    if (state.range(0) == 1)
        apv::gf_openLog();
    apv::notCreatedTitles.clear();
    if (state.range(0) == 2)
        for (int i = 0; i < 19; ++i)
            apv::notCreatedTitles.push_back(fmt::format("Livery {:05} {} {}", i * 81, lf_airline((i * 81) % airlineCount),
                                                        lf_type((i * 81 / airlineCount) % typeCount)));
    std::size_t matched = 0;
    for (auto _ : state) {
        for (apv::AircraftInfo& a : world.aircraft) {
            matched += apv::gf_matchLiveLivery(a) == apv::LiveryMatch::found ? 1 : 0;
            benchmark::DoNotOptimize(a.liveryTitle);
        }
    }
    state.counters["matched"] = static_cast<double>(matched) / static_cast<double>(state.iterations());
    state.counters["aircraft"] = aircraftCount;
    state.counters["liveries"] = static_cast<double>(apv::mainWindow.liveryCount.load());
    lf_countSteps(state);
    if (state.range(0) == 1)
        apv::gf_closeLog();
}

// The baseline: each aircraft's airline and type looked up once.
void BM_airlineTypeLookUp(benchmark::State& state)
{
    World& world = lf_world();
    std::size_t found = 0;
    for (auto _ : state) {
        for (const apv::AircraftInfo& a : world.aircraft) {
            const auto& index = a.cargo ? apv::cargoAirlineIndex : apv::paxAirlineIndex;
            if (const auto types = index.find(a.airline); types != index.end())
                found += types->second.count(a.type);
        }
        benchmark::DoNotOptimize(found);
    }
}

// The catalogue built from the scanned list, as once per program run.
void BM_buildCatalogue(benchmark::State& state)
{
    lf_world();
    for (auto _ : state)
        World::build();
    state.counters["liveries"] = liveryCount + typeCount;
}

BENCHMARK(BM_matchLiveLivery)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_airlineTypeLookUp)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_buildCatalogue)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

BENCHMARK_MAIN();
