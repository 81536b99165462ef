// Reading the shipped reference data base (708 records) and a generated one of
// 60,000 records, each next to a bare pugixml load of the same bytes; reading
// an airports list of 44,000 and the closest-airport search over it, through
// the latitude index and as the whole-list scan.
#include "foundation/paths.h"
#include "foundation/scrambling.h"
#include "refdata/airports.h"
#include "refdata/closest_airport.h"
#include "refdata/dbase.h"
#include "refdata/zip_archive.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <pugixml.hpp>

#include <fstream>
#include <random>
#include <stdexcept>

// No stand look-up is installed: every airport answers "no stand file".

namespace {

// Times the reading of the aircraft data base and of an airports list, each beside a bare pugixml
// load of the same file, and the closest-airport search over that list. The first benchmark that
// runs builds one shared Files, which unpacks the shipped data base, writes the generated files
// and draws the search positions; the later ones reuse it. The readers fill global tables in apv,
// so a benchmark empties the tables or clears the airportsRead flag before it reads again. Search
// benchmarks read the list afresh and then walk round 256 prepared positions.
constexpr int registrationCount = 60000;
constexpr int airportCount = 44000;

std::string lf_code(std::mt19937& random, int letters)
{
    std::string code;
    for (int i = 0; i < letters; ++i)
        code += static_cast<char>('A' + random() % 26);
    return code;
}

// The order of the members matters: dir comes first because the two paths after it are built from
// it, and it is destroyed last.
struct Files {
    apv::test::TempDir dir;
    std::filesystem::path shippedDbase = dir / "shipped-dbase.xml";
    std::filesystem::path dbase = dir / "dbase.xml";
    std::vector<apv::LatLon> positions;
    std::vector<apv::LatLon> atAirports;

    Files()
    {
        // An absent archive, an empty one or a failed unpacking of entry 0 (anything but 0
        // returned) ends in the throw. The airport benchmarks depend on this too, since the one
        // constructor prepares everything.
        const auto zip = apv::gf_openZip(std::filesystem::path(APVA_DOWNLOADS_DIR) / "dbase.zip");
        if (!zip || zip->entries.empty() || apv::gf_unzipEntryToFile(*zip, 0, shippedDbase) != 0)
            throw std::runtime_error("no dbase.zip in " APVA_DOWNLOADS_DIR);

        using apv::ScrambleScheme;
        // The fixed seed gives the same draws in each run of one build, which keeps timings
        // comparable. One generator feeds all that follows, so an added or removed draw changes
        // the data after it.
        std::mt19937 random(42);
        std::vector<std::string> types;
        for (int i = 0; i < 400; ++i)
            types.push_back(fmt::format("T{:03d}", i));
        // 1,500 draws from 17,576 possible codes, so a code may occur twice.
        std::vector<std::string> airlines;
        for (int i = 0; i < 1500; ++i)
            airlines.push_back(lf_code(random, 3));
        // Joins items from (included) to to (excluded) with commas, and stops early at the end of
        // the vector. Each item is scrambled by itself, so the commas between them stay plain.
        auto list = [&](ScrambleScheme scheme, const std::vector<std::string>& items, std::size_t from, std::size_t to) {
            std::string out;
            for (std::size_t i = from; i < to && i < items.size(); ++i)
                out += (out.empty() ? "" : ",") + apv::gf_scramble(scheme, items[i]);
            return out;
        };
        std::ofstream out(dbase, std::ios::binary);
        out << "<?xml version=\"1.0\"?>\n";
        out << "<aircrafts><aircraft types=\"" << list(ScrambleScheme::text, types, 0, 400) << "\"/></aircrafts>\n";
        const char* sections[][2] = {{"high_performance", "hpf"}, {"heavy", "hvy"}, {"large", "lar"},
                                     {"buzjet", "bzj"},          {"rotorcraft", "rot"}, {"cargo_types", "cargo_type"}};
        // Each section takes 50 types and skips the next 10: section 1 holds T060 to T109, and
        // T110 to T119 are in none. The last one ends at T349, inside the 400.
        for (int s = 0; s < 6; ++s)
            out << "<" << sections[s][0] << "><" << sections[s][1] << " types=\""
                << list(ScrambleScheme::text, types, 60 * s, 60 * s + 50) << "\"/></" << sections[s][0] << ">\n";
        out << "<similar_types>";
        // Groups of four with a gap of two: group 1 is T006 to T009, while T010 and T011 have no
        // similar types. The last group starts at T354.
        for (int g = 0; g < 60; ++g)
            out << "<similar types=\"" << list(ScrambleScheme::text, types, 6 * g, 6 * g + 4) << "\"/>";
        out << "</similar_types>\n<ICAO_airlines><ICAO codes=\"" << list(ScrambleScheme::airline, airlines, 0, 1500)
            << "\"/></ICAO_airlines>\n<cargo_operators><ICAO codes=\"" << list(ScrambleScheme::airline, airlines, 0, 80)
            << "\"/></cargo_operators>\n<publishers>";
        for (int p = 0; p < 300; ++p)
            out << "<pub names=\"Publisher " << p << ",Pub" << p << "\"/>";
        out << "</publishers>\n<wingspans>";
        // The spans cycle through 70 values from 10.5 to 79.5, so type 75 gets 15.5 like type 5.
        for (int i = 0; i < 400; ++i)
            out << "<wingspan type=\"" << apv::gf_scramble(ScrambleScheme::text, types[i]) << "\" meters=\""
                << 10 + i % 70 << ".5\"/>";
        out << "</wingspans>\n<fixes><fx wro=\"X1\" cor=\"T001\"/></fixes>\n<PVT_fixes><fx types=\"PVT\"/></PVT_fixes>\n";
        out << "<simaddons20><simaddon20 arpts=\"EDDF,EGLL\"/></simaddons20>\n<dbase>\n";
        // The running number at the end keeps the registrations distinct before scrambling,
        // whatever letters are drawn, so no record repeats the registration of another.
        for (int r = 0; r < registrationCount; ++r)
            out << "<db reg=\"" << apv::gf_scramble(ScrambleScheme::regcode, fmt::format("{}-{}{}", lf_code(random, 1), lf_code(random, 3), r))
                << "\" airl=\"" << apv::gf_scramble(ScrambleScheme::airline, airlines[random() % airlines.size()])
                << "\" type=\"" << apv::gf_scramble(ScrambleScheme::text, types[random() % types.size()]) << "\"/>\n";
        out << "</dbase>\n";
        out.close();

        std::filesystem::create_directories(dir / apv::inputFolder);
        std::ofstream list44k(dir / apv::inputFolder / apv::airportsMsfsFileName, std::ios::binary);
        list44k << "<?xml version=\"1.0\"?>\n<airports>\n";
        std::uniform_real_distribution<double> lat(-60, 70), lon(-180, 180), alt(0, 8000);
        // The code ends in the running number and is therefore unique; the three-letter iata code
        // is random and may repeat.
        for (int a = 0; a < airportCount; ++a)
            list44k << fmt::format("<airport code=\"{}{}\" iata=\"{}\" lat=\"{:.6f}\" lon=\"{:.6f}\" alt=\"{:.0f}\"/>\n",
                                   lf_code(random, 2), a, lf_code(random, 3), lat(random), lon(random), alt(random));
        list44k << "</airports>\n";
        // The list is read back a few lines below, still inside this constructor, so the buffered
        // rest must be on disk by then.
        list44k.close();
        for (int p = 0; p < 256; ++p)
            positions.push_back({lat(random), lon(random)});
        // Where the search is asked in a run: at an airport, a few miles off its reference point.
        apv::airportsRead = false;
        apv::gf_readAirports();
        // Any direction, and up to 18,228 feet, which is three nautical miles. The airport drawn
        // for each point comes from the list just read, which must not be empty because its size
        // is the divisor.
        std::uniform_real_distribution<double> bearing(0, 2 * apv::pi), feet(0, 3 * 6076.0);
        for (int p = 0; p < 256; ++p) {
            const apv::Airport& airport = apv::airports[random() % apv::airports.size()];
            atAirports.push_back(apv::gf_destinationPoint(airport.position(), bearing(random), feet(random)));
        }
    }
    const std::filesystem::path& dbaseFile(std::int64_t which) const { return which == 0 ? shippedDbase : dbase; }
};

// Built on the first call and kept until the program ends. Callers fetch it ahead of their timing
// loop, which keeps the generating out of the measured time.
Files& lf_files()
{
    static Files files;
    return files;
}

// Arg 0: the shipped data base, 1: the generated one. Emptying the tables of
// the round before is not part of the reading.
void BM_ReadDbase(benchmark::State& state)
{
    const std::filesystem::path& file = lf_files().dbaseFile(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        apv::gf_clearDbase();
        state.ResumeTiming();
        apv::gf_readDbaseFile(file);
        benchmark::DoNotOptimize(apv::dbaseRecords.size());
    }
    state.counters["records"] = static_cast<double>(apv::dbaseRecords.size());
}
BENCHMARK(BM_ReadDbase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PugixmlLoadDbase(benchmark::State& state)
{
    // Converted once here so that the loop times only the load.
    const std::string file = lf_files().dbaseFile(state.range(0)).string();
    for (auto _ : state) {
        // The document lives for one round, so freeing its tree is part of the measured time.
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(file.c_str()));
    }
}
BENCHMARK(BM_PugixmlLoadDbase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadAirports(benchmark::State& state)
{
    Files& files = lf_files();
    for (auto _ : state) {
        // Cleared in every round so that the list is read again each time; this single store is
        // timed along with the reading.
        apv::airportsRead = false;
        benchmark::DoNotOptimize(apv::gf_readAirports());
    }
    state.counters["airports"] = static_cast<double>(apv::airports.size());
    (void)files;
}
BENCHMARK(BM_ReadAirports)->Unit(benchmark::kMillisecond);

void BM_PugixmlLoadAirports(benchmark::State& state)
{
    Files& files = lf_files();
    const std::string path = (files.dir / apv::inputFolder / apv::airportsMsfsFileName).string();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(path.c_str()));
    }
}
BENCHMARK(BM_PugixmlLoadAirports)->Unit(benchmark::kMillisecond);

const std::vector<apv::LatLon>& lf_queries(std::int64_t which)
{
    return which == 0 ? lf_files().positions : lf_files().atAirports;
}

// Arg 0: anywhere (mostly no airport within 5 nm), 1: at an airport.
void BM_ClosestAirport(benchmark::State& state)
{
    const std::vector<apv::LatLon>& queries = lf_queries(state.range(0));
    // Reading again gives the search a freshly read list, whichever benchmark ran before.
    apv::airportsRead = false;
    apv::gf_readAirports();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(apv::gf_closestAirport(queries[i++ % queries.size()]));
}
BENCHMARK(BM_ClosestAirport)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same search over a copy of the list, which has no index: every airport measured.
void BM_ClosestAirportWholeList(benchmark::State& state)
{
    const std::vector<apv::LatLon>& queries = lf_queries(state.range(0));
    apv::airportsRead = false;
    apv::gf_readAirports();
    // The swap exchanges the storage of the two vectors without copying airports, so the global
    // list becomes the copy while the original waits intact in the local one.
    std::vector<apv::Airport> copy = apv::airports;
    std::swap(copy, apv::airports);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(apv::gf_closestAirport(queries[i++ % queries.size()]));
    // Puts the original list back for whatever runs next.
    std::swap(copy, apv::airports);
}
BENCHMARK(BM_ClosestAirportWholeList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
