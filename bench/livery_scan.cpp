// The livery scan over a generated tree of 20,000 aircraft.cfg files, beside
// a plain read of the same files (open, read, close) on one thread as the
// baseline. The files were just written, so both read from a warm cache.
#include "foundation/parameters_xml.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/scan_limiter.h"
#include "liveries/aircraft_cfg_reader.h"
#include "liveries/livery_data.h"
#include "liveries/livery_search.h"
#include "liveries/livery_state.h"
#include "liveries/livery_walk.h"
#include "liveries/scan_reports.h"
#include "refdata/dbase.h"
#include "refdata/download.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int packageCount = 40;
constexpr int modelsPerPackage = 500; // 20,000 aircraft.cfg files
constexpr int sectionsPerFile = 5;

const std::array<const char*, 8> airlines = {"DLH", "BAW", "KLM", "AFR", "RYR", "EZY", "UAE", "SWR"};
const std::array<const char*, 6> types = {"A320", "A20N", "B738", "B77W", "A388", "E190"};

// AI-traffic packages of one folder per model holding its aircraft.cfg;
// laidOut adds what the real packages hold beside it, a model folder and a
// texture folder with a file each, which the walk passes through too.
struct Tree {
    apv::test::TempDir dir{false};
    fs::path root = dir / "Community";
    std::vector<fs::path> files;
    std::uintmax_t bytes = 0;

    explicit Tree(bool laidOut)
    {
        for (int p = 0; p < packageCount; ++p)
            for (int m = 0; m < modelsPerPackage; ++m) {
                const fs::path model =
                    root / fmt::format("aig-aitraffic-oci-beta-{:02}", p) / "SimObjects" / "Airplanes" /
                    fmt::format("AIG_{}_{:03}", types[m % types.size()], m);
                fs::create_directories(model);
                if (laidOut) {
                    fs::create_directories(model / "model");
                    fs::create_directories(model / "texture.0");
                    std::ofstream(model / "model" / "model.cfg") << "[models]\r\nnormal=A320.xml\r\n";
                    std::ofstream(model / "texture.0" / "texture.cfg") << "[fltsim]\r\nfallback.1=..\\texture\r\n";
                }
                const fs::path file = model / "aircraft.cfg";
                std::ofstream out(file, std::ios::binary);
                out << "[VERSION]\r\nmajor = 1\r\nminor = 0\r\n\r\n[GENERAL]\r\natc_type = \"AIRBUS\"\r\n"
                    << "icao_type_designator = \"" << types[m % types.size()] << "\"\r\nCategory = \"airplane\"\r\n";
                for (int s = 0; s < sectionsPerFile; ++s) {
                    const char* airline = airlines[(p + m + s) % airlines.size()];
                    out << fmt::format("\r\n[FLTSIM.{}]\r\ntitle = \"AIG {} {} {:02}-{:03}-{}\"\r\nmodel = \"\"\r\n"
                                       "texture = \"{}\"\r\nsim = \"aircraft\"\r\n"
                                       "atc_id = \"D-{:02}{:03}{}\" ; tail\r\n"
                                       "atc_airline = \"{}\"\r\nicao_airline = \"{}\"\r\n"
                                       "atc_parking_types = \"GATE,RAMP\"\r\natc_parking_codes = \"{}\"\r\n"
                                       "ui_manufacturer = \"Airbus\"\r\nui_type = \"{}\"\r\n"
                                       "ui_variation = \"{} {}\"\r\nui_createdby = \"AI traffic package\"\r\n",
                                       s, types[m % types.size()], airline, p, m, s, airline, p, m, s, airline,
                                       airline, airline, types[m % types.size()], airline, s);
                }
                out.close();
                bytes += fs::file_size(file);
                files.push_back(file);
            }
        apv::validTypes = {types.begin(), types.end()};
        apv::largeTypes = {"A320", "A20N", "B738", "E190"};
        apv::heavyTypes = {"B77W", "A388"};
        apv::icaoAirlines = {airlines.begin(), airlines.end()};
        apv::gf_initScanTasks();
    }
};

// Argument 0: the bare tree; 1: the tree laid out like the real packages.
const Tree& lf_tree(const benchmark::State& state)
{
    static Tree bare(false);
    if (state.range(0) == 0)
        return bare;
    static Tree laidOut(true);
    return laidOut;
}

void lf_forgetScan()
{
    apv::scannedLiveries.clear();
    apv::lf_clearTitlesInUse();
    apv::lf_clearReportLists();
}

void BM_rawRead(benchmark::State& state)
{
    const Tree& tree = lf_tree(state);
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        std::uintmax_t read = 0;
        for (const fs::path& file : tree.files) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
                read += static_cast<std::uintmax_t>(n);
            ::close(fd);
        }
        benchmark::DoNotOptimize(read);
    }
    state.counters["files"] = static_cast<double>(tree.files.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tree.bytes));
}
BENCHMARK(BM_rawRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The walk with its file tasks: what the scan spends on the files.
void BM_scanWalk(benchmark::State& state)
{
    const Tree& tree = lf_tree(state);
    for (auto _ : state) {
        for (const fs::directory_entry& package : fs::directory_iterator(tree.root))
            apv::lf_walkLiveryFolder(1, package.path());
        state.PauseTiming();
        state.counters["liveries"] = static_cast<double>(apv::scannedLiveries.size());
        lf_forgetScan();
        state.ResumeTiming();
    }
    state.counters["threads"] = apv::hardwareThreads;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tree.bytes));
}
BENCHMARK(BM_scanWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Parts of the walk, for telling where its time goes: the tree walk alone,
// and the file tasks one after the other on one thread.
void BM_treeOnly(benchmark::State& state)
{
    const Tree& tree = lf_tree(state);
    for (auto _ : state) {
        std::size_t found = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree.root))
            found += entry.path().filename() == "aircraft.cfg" && fs::is_regular_file(fs::status(entry.path()));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_treeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_tasksOnOneThread(benchmark::State& state)
{
    const Tree& tree = lf_tree(state);
    for (auto _ : state) {
        std::size_t liveries = 0;
        for (const fs::path& file : tree.files) {
            ++apv::scanTasksRunning;
            liveries += apv::lf_searchLiveriesinFile(1, file).size();
        }
        benchmark::DoNotOptimize(liveries);
        state.PauseTiming();
        lf_forgetScan();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_tasksOnOneThread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The whole search of the start-up: walks, reports, sort, saved scan, indexes.
void BM_searchLiveries(benchmark::State& state)
{
    const Tree& tree = lf_tree(state);
    apv::test::TempDir work;
    fs::create_directories(apv::outputInfoFolder);
    // The catalogue's build saves the categories it switches off, and the
    // search asks for the registration codes: both stay on this machine.
    apv::gf_useParametersXmlPath((work / "parameters.xml").string());
    apv::downloadBaseUrl = "http://127.0.0.1:1/";
    for (auto _ : state) {
        apv::liveryIndexesBuilt = false;
        std::vector<std::string> folders = {apv::gf_pathText(tree.root)};
        apv::gf_searchLiveries(true, false, false, folders);
    }
}
BENCHMARK(BM_searchLiveries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
