// Reading a stand file of 1,000 stands into the park airport's stands, next
// to a bare pugixml load of the same file: once as the add-on airport scan
// generates them (stands only), once with four learnt options a stand. The
// load with a walk over every attribute of the options shows the floor that
// any reading of those options stands on.
#include "foundation/paths.h"
#include "parking/park_airports.h"
#include "parking/stand_file_reader.h"
#include "records/stands.h"
#include "refdata/dbase.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <pugixml.hpp>

#include <fstream>
#include <random>

namespace {

// Times gf_readApf on two generated files of 1,000 stands, one with options and one without,
// beside plain pugixml loads of the same files. The first benchmark to run builds a shared World,
// which fills the global data base records, writes both files and sets the park airport. Each
// reading then starts from an empty global stand list. The last benchmark also visits the options'
// attributes, to show what the parser alone costs when they are looked at.
constexpr int standCount = 1000;
constexpr int optionsPerStand = 4;
// The aircraft that park at the airport, half of them known to the data base.
constexpr int fleetSize = 1200;
const std::string withOptions = "airports/my_simaddon/EGLL.xml";
const std::string standsOnly = "airports/my_simaddon/EGKK.xml";

std::string lf_letters(std::mt19937& random, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += static_cast<char>('A' + random() % 26);
    return text;
}

// Writes standCount stands with the given number of options each; 0 leaves every stand without
// options. The stream closes on return, so the file is complete for the readers.
void lf_writeStandFile(const std::string& file, int options, const std::vector<std::string>& fleet,
                       std::mt19937& random)
{
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<meta><info name=\"author\" value=\"APVA\"/><info name=\"version\" "
           "value=\"10.8.2\"/><info name=\"date\" value=\"Jan 01 2025\"/></meta>\n<parameters><parameter "
           "name=\"airport_name\" value=\"London Heathrow\"/><parameter name=\"publisher\" value=\"simaddon\"/>"
           "<parameter name=\"altitude\" value=\"83\"/><parameter name=\"num_parkpos\" value=\"1000\"/>"
           "</parameters>\n<parkpositions>\n";
    std::uniform_real_distribution<double> north(51.46, 51.48), east(-0.49, -0.43), radius(12, 40);
    // Headings run from 0.0 to 359.9 in tenths: a draw of 1234 after the modulus gives 123.4.
    // Every fifth stand is a ramp, 200 in all.
    for (int s = 0; s < standCount; ++s) {
        out << fmt::format("<parkpos id=\"S{}\" latitude=\"{:.6f}\" longitude=\"{:.6f}\" heading=\"{:.1f}\" "
                           "radius=\"{:.1f}\" cargo=\"false\" ramp=\"{}\">",
                           s, north(random), east(random), random() % 3600 / 10.0, radius(random),
                           s % 5 == 0 ? "true" : "false");
        for (int o = 0; o < options; ++o) {
            // Stays at 43 or below so that the four consecutive values written from it end at 46
            // at most.
            const int slot = static_cast<int>(random() % 44);
            out << fmt::format("<opt reg=\"{}\" airl=\"{}\" type=\"A20N\" day=\"{}\" hh=\"{},{},{},{}\" "
                               "cs=\"BAW{}:BAW{}\"/>",
                               fleet[random() % fleet.size()], lf_letters(random, 3), 1 + random() % 7, slot, slot + 1,
                               slot + 2, slot + 3, random() % 9000, random() % 9000);
        }
        out << "</parkpos>\n";
    }
    out << "</parkpositions>\n";
}

struct World {
    apv::test::TempDir dir;

    World()
    {
        std::mt19937 random(7);
        // The number at the end keeps the 60,000 keys distinct, so no record overwrites another in
        // the map.
        std::vector<std::string> registrations;
        for (int r = 0; r < 60000; ++r) {
            registrations.push_back(fmt::format("G-{}{}", lf_letters(random, 2), r));
            apv::dbaseRecords[registrations.back()] = apv::DbaseRecord{lf_letters(random, 3), "A320", "", false};
        }
        // Even places take a registration from the data base, perhaps the same one twice. Odd
        // places get one starting with D-, which cannot match since all the records start with G-.
        std::vector<std::string> fleet;
        for (int a = 0; a < fleetSize; ++a)
            fleet.push_back(a % 2 == 0 ? registrations[random() % registrations.size()] : "D-" + lf_letters(random, 4));
        // An output stream creates a file but not its folders, so this must come before the
        // writing.
        std::filesystem::create_directories(apv::mySimaddonFolder);
        lf_writeStandFile(withOptions, optionsPerStand, fleet, random);
        lf_writeStandFile(standsOnly, 0, fleet, random);
        // Stays the park airport for both files, the one named EGKK included.
        apv::parkAirport = apv::Airport{"EGLL", "LHR", 51.4775, -0.4614, 0};
    }
};

// Built once, on the first call, which each benchmark makes ahead of its loop to leave the
// generating untimed.
World& lf_world()
{
    static World world;
    return world;
}

void lf_readApf(benchmark::State& state, const std::string& file)
{
    lf_world();
    // Declared outside the loop, so info and factors carry over from one round to the next.
    apv::ApfInfo info;
    apv::QualityFactors factors = 0;
    for (auto _ : state) {
        // Without this a round would start with the stands of the one before. The clearing is
        // inside the timed part.
        apv::stands.clear();
        benchmark::DoNotOptimize(apv::gf_readApf(file, info, factors));
    }
    state.counters["stands"] = static_cast<double>(apv::stands.size());
}

void lf_pugixmlLoad(benchmark::State& state, const std::string& file)
{
    lf_world();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(file.c_str()));
    }
}

void BM_ReadApf1000Stands(benchmark::State& state) { lf_readApf(state, standsOnly); }
BENCHMARK(BM_ReadApf1000Stands)->Unit(benchmark::kMillisecond);

void BM_PugixmlLoad1000Stands(benchmark::State& state) { lf_pugixmlLoad(state, standsOnly); }
BENCHMARK(BM_PugixmlLoad1000Stands)->Unit(benchmark::kMillisecond);

void BM_ReadApf1000StandsWithOptions(benchmark::State& state) { lf_readApf(state, withOptions); }
BENCHMARK(BM_ReadApf1000StandsWithOptions)->Unit(benchmark::kMillisecond);

void BM_PugixmlLoad1000StandsWithOptions(benchmark::State& state) { lf_pugixmlLoad(state, withOptions); }
BENCHMARK(BM_PugixmlLoad1000StandsWithOptions)->Unit(benchmark::kMillisecond);

void BM_PugixmlLoadAndWalk1000StandsWithOptions(benchmark::State& state)
{
    lf_world();
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_file(withOptions.c_str());
        std::size_t sum = 0;
        // Four options of six attributes on 1,000 stands make 24,000 values to visit. A missing
        // parkpositions element would give an empty range and no walk at all.
        for (const pugi::xml_node parkpos : doc.child("parkpositions").children())
            for (const pugi::xml_node opt : parkpos.children())
                for (pugi::xml_attribute a = opt.first_attribute(); a; a = a.next_attribute())
                    sum += static_cast<unsigned char>(a.value()[0]);
        // Using the sum keeps the compiler from dropping the walk.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PugixmlLoadAndWalk1000StandsWithOptions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
