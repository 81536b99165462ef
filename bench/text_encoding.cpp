// The livery scan converts and reads thousands of aircraft.cfg files.
#include "foundation/text_files.h"
#include "foundation/utf16.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// Times the conversion between UTF-8 and UTF-16 and the line-by-line reading of a file, on made-up
// aircraft.cfg text of 1 or 200 sections. This function builds the text, with two non-ASCII
// letters in each section so that multi-byte sequences are converted too.
std::string lf_cfgText(int sections)
{
    std::string text;
    for (int i = 0; i < sections; ++i)
        text += "[fltsim." + std::to_string(i) +
                "]\r\ntitle=FSLTL A320 Lufthansa D-AIZ" + std::to_string(i) +
                "\r\natc_airline=Lufthansa\r\natc_id=D-AIZ\r\nui_variation=\xC3\x9C" "berf\xC3\xBChrung\r\n\r\n";
    return text;
}

void BM_utf8ToUtf16(benchmark::State& state)
{
    const std::string text = lf_cfgText(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(apv::win32::utf8ToUtf16(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_utf8ToUtf16)->Arg(1)->Arg(200);

void BM_utf16ToUtf8(benchmark::State& state)
{
    // Converted ahead of the loop, so only the way back is timed.
    const std::u16string text = apv::win32::utf8ToUtf16(lf_cfgText(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(apv::win32::utf16ToUtf8(text));
    // The size counts 16-bit units, hence the factor of 2 to get bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()) * 2);
}
BENCHMARK(BM_utf16ToUtf8)->Arg(1)->Arg(200);

void BM_readLines(benchmark::State& state)
{
    apv::test::TempDir dir;
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(dir / "aircraft.cfg", std::ios::binary) << lf_cfgText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        apv::TextFile file{dir / "aircraft.cfg", {}};
        benchmark::DoNotOptimize(file.readLines(512));
    }
}
BENCHMARK(BM_readLines)->Arg(1)->Arg(200);

} // namespace

BENCHMARK_MAIN();
