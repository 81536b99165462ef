// The start-up history creates acts on the traffic reader's thread; the main
// loop's ticks follow it and never run beside it. Run under ThreadSanitizer,
// an engine tick that touched acts beside the reader would be reported.
#include "app/run_start.h"
#include "engine/engine_tick.h"
#include "livetraffic/login.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/rt_fixture.h"
#include "livetraffic/traffic_box.h"
#include "livetraffic/traffic_lines.h"
#include "livetraffic/traffic_reader.h"
#include "records/engine_data.h"
#include "refdata/dbase.h"
#include "shell/run_state.h"
#include "shell/user_position_copy.h"
#include "simlink/queues.h"
#include "support/kept_engine.h"
#include "support/kept_reference_data.h"
#include "support/program_links.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace apv::test {
namespace {

using nlohmann::json;

// Enough that applying the history takes a while next to the run start's 100 ms polls.
constexpr int historyAircraft = 400;

class StartUpHistory : public RtFixture {
    KeptEngine keptEngine_; // the engine's collections as the test found them
    KeptProgramLinks links_; // the history reaches the acts
    KeptReferenceData keptReferenceData_; // the types and wingspans SetUp adds
protected:
    void SetUp() override
    {
        RtFixture::SetUp();
        validTypes.insert("B738");
        largeTypes.insert("B738");
        simConnectDisabled = true;
        loginAtSchiphol();
        ASSERT_FALSE(trafficClient.guid.empty());

        // Each aircraft in every buffer, a buffer 6 s after the one before: the
        // first buffer creates the acts, the later ones add to their tracks.
        json buffers = json::object();
        const char* names[] = {"buffer_4", "buffer_3", "buffer_2", "buffer_1", "buffer_0"};
        for (int b = 0; b < 5; ++b) {
            json lines = json::object();
            for (int i = 0; i < historyAircraft; ++i) {
                const std::string id = fmt::format("{:06x}", 0x400000 + i);
                json line = airborneLine(id, static_cast<double>(now) - 24 + 6 * b, 52.0 + 0.0005 * i + 0.0002 * b);
                line[13] = fmt::format("KLM{}", 1000 + i);
                lines[id] = line;
                // A livery known for each, so that the gate places the acts
                // (and keeps them, with no simulator to create them).
                hexIdLiveries[0x400000U + static_cast<std::uint32_t>(i)] = "Boeing 737-800 KLM";
            }
            buffers[names[b]] = lines;
        }
        service.script(standin::bufferedTrafficKey, standin::ScriptedAnswer::withMembers({{"data", buffers}}));
        // The reader stops at its first wait, the one after the history.
        setOnWait([](int) { trafficClient.stopRequested = true; });
    }
};

TEST_F(StartUpHistory, TheMainLoopTicksOnlyAfterTheReaderHasCreatedItsActs)
{
    gf_openStartUpHistory();
    std::atomic<bool> readerEnded{false};
    std::thread reader([&] {
        int code = 0;
        lf_trafficLoop(code);
        readerEnded = true;
    });
    lf_waitForFirstTraffic();
    // From here on the main loop's thread owns the acts; it ticks for as long
    // as the reader runs, so that a reader still applying would meet it.
    const std::size_t seen = acts.size();
    std::set<std::size_t> trackSizes;
    for (const Act& act : acts)
        trackSizes.insert(act.track.size());
    for (int i = 0; i < 100 || !readerEnded; ++i) {
        gf_engineTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reader.join();
    EXPECT_EQ(seen, static_cast<std::size_t>(historyAircraft));
    EXPECT_EQ(trackSizes, (std::set<std::size_t>{5})) << "every buffer was applied before the first tick";
    EXPECT_EQ(acts.size(), static_cast<std::size_t>(historyAircraft));
}

} // namespace
} // namespace apv::test
