// The add-on airport scan over a generated Community folder of 2,000 airport
// BGL files (200 packages of 10), next to a raw read of the same files: one
// walk of the tree reading every file whole, on one thread. Each file holds
// one airport of 100 stands and 4 helipads among 40 KB of subrecords the
// scan passes over, and a second section of other records. Warm: the files
// stay in the page cache between iterations.
#include "airportscan/addon_scan.h"
#include "foundation/paths.h"
#include "foundation/scan_limiter.h"
#include "foundation/settings.h"
#include "refdata/download.h"
#include "support/bgl_builder.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace apv::test;

constexpr int packageCount = 200;
constexpr int filesPerPackage = 10;
constexpr int standsPerAirport = 100;
constexpr int fillerSubrecords = 400; // of 100 bytes

std::string lf_code(int n)
{
    std::string code = "K";
    for (int i = 0; i < 3; ++i, n /= 26)
        code += static_cast<char>('A' + n % 26);
    return code;
}

std::string lf_airportFile(int n, std::mt19937& random)
{
    std::uniform_real_distribution<double> north(40.0, 40.02), east(-75.02, -75.0), radius(12, 40);
    std::vector<BglParkingEntry> entries;
    for (int s = 0; s < standsPerAirport; ++s)
        entries.push_back({.nameCode = static_cast<std::uint8_t>(s % 12), .number = static_cast<std::uint16_t>(s),
                           .type = static_cast<std::uint8_t>(1 + s % 15), .radius = static_cast<float>(radius(random)),
                           .heading = static_cast<float>(random() % 360), .lat = north(random), .lon = east(random),
                           .airlineCodes = static_cast<std::uint8_t>(s % 3)});
    std::vector<std::string> subrecords;
    for (int f = 0; f < fillerSubrecords; ++f)
        subrecords.push_back(bglRecord(0x0004, std::string(94, static_cast<char>(f))));
    for (int h = 0; h < 4; ++h)
        subrecords.push_back(bglHelipadRecord({.lat = 40.03 + h * 0.001, .lon = -75.0}));
    subrecords.push_back(bglParkingList(entries));
    const std::string other = bglRecord(0x0019, std::string(2000, 'x'));
    return bglFile({.sections = {{.type = 0x25, .subsections = {{.records = {other, other}}}},
                                 {.subsections = {{.records = {bglAirportRecord(lf_code(n), 3000, subrecords)}}}}}});
}

struct World {
    TempDir dir;
    fs::path community = dir / "sim" / "Community";
    std::uintmax_t bytes = 0;

    World()
    {
        std::mt19937 random(7);
        for (int p = 0; p < packageCount; ++p) {
            const fs::path scenery = community / fmt::format("vendor-airport-{:03}", p) / "scenery" / "world";
            fs::create_directories(scenery);
            for (int f = 0; f < filesPerPackage; ++f) {
                const std::string file = lf_airportFile(p * filesPerPackage + f, random);
                writeFile(scenery / fmt::format("airport{}.bgl", f), file);
                bytes += file.size();
            }
        }
        fs::create_directories(apv::outputInfoFolder);
        fs::create_directories(apv::myThirdpartyFolder);
        apv::msfs2020Par.value = false;
        apv::msfs2024InstallPathPar.assign((dir / "sim").string());
        apv::gf_initScanTasks();
        // The TBLO step asks the download server about every generated file:
        // nothing answers there, so each question fails at once.
        apv::downloadBaseUrl = "http://127.0.0.1:1/";
    }
};

World& lf_world()
{
    static World world;
    return world;
}

void BM_RawReadOf2000BglFiles(benchmark::State& state)
{
    World& world = lf_world();
    std::vector<char> buffer;
    for (auto _ : state) {
        std::uintmax_t read = 0;
        for (const auto& entry : fs::recursive_directory_iterator(world.community)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary | std::ios::ate);
            buffer.resize(static_cast<std::size_t>(in.tellg()));
            in.seekg(0);
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            read += static_cast<std::uintmax_t>(in.gcount());
        }
        benchmark::DoNotOptimize(read);
    }
    state.counters["MB"] = static_cast<double>(world.bytes) / 1e6;
}
BENCHMARK(BM_RawReadOf2000BglFiles)->Unit(benchmark::kMillisecond);

void BM_ScanOf2000BglFiles(benchmark::State& state)
{
    lf_world();
    for (auto _ : state) {
        std::vector<std::string> folders;
        folders.reserve(10);
        benchmark::DoNotOptimize(apv::gf_scanAddonAirports(folders));
    }
    state.counters["threads"] = apv::hardwareThreads;
}
BENCHMARK(BM_ScanOf2000BglFiles)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
