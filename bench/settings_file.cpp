// A save is a full load-change-store of parameters.xml on the caller's thread
// (the window's for every click): its cost, and that of the start-up read.
#include "foundation/parameters_xml.h"
#include "foundation/settings.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace {

void lf_saveOneSetting(benchmark::State& state)
{
    apv::test::TempDir dir;
    apv::gf_useParametersXmlPath((dir / "parameters.xml").string());
    apv::gf_readParameterFile(apv::gf_registeredParameters());
    int n = 0;
    for (auto _ : state)
        apv::mainWindowXPar.set(++n % 1000);
}
BENCHMARK(lf_saveOneSetting);

void lf_readAllSettings(benchmark::State& state)
{
    apv::test::TempDir dir;
    apv::gf_useParametersXmlPath((dir / "parameters.xml").string());
    apv::gf_readParameterFile(apv::gf_registeredParameters());
    const apv::ParameterLists lists = apv::gf_registeredParameters();
    for (auto _ : state)
        apv::gf_readParameterFile(lists);
}
BENCHMARK(lf_readAllSettings);

void lf_readTextWhileShared(benchmark::State& state)
{
    apv::blockCallsignPar.assign("DLH4AB");
    for (auto _ : state)
        benchmark::DoNotOptimize(apv::blockCallsignPar.value());
}
BENCHMARK(lf_readTextWhileShared)->Threads(1)->Threads(4);

} // namespace

BENCHMARK_MAIN();
