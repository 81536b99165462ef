// A traffic answer of 400 aircraft: parsed and run through the live-line
// filters, against a bare JSON parse of the same text.
#include "livetraffic/rt_clock.h"
#include "livetraffic/traffic_client.h"
#include "records/traffic_records.h"
#include "shell/run_state.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;

// Times a JSON parse of one traffic answer alone, and the same parse followed by the client's
// processing of each line. This function builds the answer, an object with one array per aircraft
// under its hex address. The second benchmark sets position, range and clock first, then passes
// the lines one at a time through the client's jsonRecord.
std::string lf_answer(int aircraft)
{
    json data = json::object();
    // Counting up from 0x400000 gives distinct six-digit keys, such as 40000a for aircraft 10.
    for (int i = 0; i < aircraft; ++i) {
        json line = json::array();
        const std::string hex = fmt::format("{:06x}", 0x400000 + i);
        line = {hex,        52.0 + (i % 40) * 0.013, 4.2 + (i / 40) * 0.11, 240.5 + i % 90, 3000 + 100 * i,
                220 + i % 50, "1000",     "T",        i % 7 == 0 ? "A320" : "B738", fmt::format("PH-B{:02}", i % 100),
                1700000000.25 + i * 0.01, "LEBL",     "EHAM",     fmt::format("KLM{}", 1000 + i), 0,
                -704,       0,          "adsb_icao", 3025 + 100 * i, 0,
                -1,         0,          0,          i % 3 == 0 ? 2.5 : 0.0, 0,
                241.0,      0,          0,          "A3"};
        data[hex] = line;
    }
    return json{{"status", 200}, {"rrl", 2000}, {"data", data}}.dump();
}

// Built before main starts, so no benchmark pays for it.
const std::string answer = lf_answer(400);

void BM_BareParse(benchmark::State& state)
{
    for (auto _ : state) {
        json j = json::parse(answer);
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMicrosecond);

void BM_ParseAndProcessLine(benchmark::State& state)
{
    apv::TrafficClient& tc = apv::trafficClient;
    tc.setPosition({52.3086, 4.7639});
    apv::rangeNm = 100;
    // The lines' stamps must lie near "now", or they are refused unread.
    apv::rtNow = [] { return std::int64_t{1700000000}; };
    std::size_t kept = 0;
    for (auto _ : state) {
        json j = json::parse(answer);
        json& data = j["data"];
        for (auto it = data.begin(); it != data.end(); ++it) {
            (void)it.key();
            // Moving empties the element inside j, which does no harm because every round parses a
            // new one.
            tc.jsonRecord = std::move(*it);
            tc.processLine();
        }
        // Counted before the clearing, which lets each round start without the records of the
        // last.
        kept = tc.liveRecords.size();
        tc.liveRecords.clear();
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_ParseAndProcessLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
