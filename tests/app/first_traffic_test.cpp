// The run start's wait for the first traffic and the traffic reader's start-up
// history, which the reader applies to the engine's data on its own thread:
// the main loop may only follow once all of it is applied.
#include "app/kept_run_state.h"
#include "app/run_start.h"
#include "engine/traffic_apply.h"
#include "livetraffic/login.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/rt_fixture.h"
#include "livetraffic/traffic_box.h"
#include "livetraffic/traffic_lines.h"
#include "livetraffic/traffic_reader.h"
#include "shell/run_state.h"
#include "shell/user_position_copy.h"
#include "support/kept_environment.h"
#include "support/program_links.h"

#include <fmt/format.h>

#include <thread>

namespace apv::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr int linesPerBuffer = 2;
constexpr int historyRecords = 5 * linesPerBuffer;

// What the engine's data stands for here: written by whoever applies a
// record, without a lock, as the engine's collections are.
int appliedRecords = 0;

class FirstTrafficTest : public RtFixture {
    KeptProgramLinks links_; // the history reaches the engine
    Kept<TrafficRecordSink> keptSink_{gf_trafficRecordSink()};
    // The login puts the user at Schiphol, where a later run start would find
    // its position known at once.
    KeptRunState keptRunState_;
    Kept<TrafficParkingHooks> keptParkingHooks_{gf_trafficParkingHooks()};
    KeptEnvironment keptServiceUrl_{"APVA_RT_BASE_URL"};

protected:
    void SetUp() override
    {
        RtFixture::SetUp();
        appliedRecords = 0;
        // Applying is slow next to the run start's 100 ms polls, as creating
        // acts will be.
        gf_trafficRecordSink() = [](LiveRecord&) {
            std::this_thread::sleep_for(30ms);
            ++appliedRecords;
        };
        loginAtSchiphol();
        ASSERT_FALSE(trafficClient.guid.empty());

        int hex = 0x4840d0;
        for (const char* name : {"buffer_4", "buffer_3", "buffer_2", "buffer_1", "buffer_0"}) {
            json lines = json::object();
            for (int i = 0; i < linesPerBuffer; ++i) {
                const std::string id = fmt::format("{:06x}", hex++);
                lines[id] = airborneLine(id, static_cast<double>(now) + i); // stamps far from the clock are refused
            }
            buffers[name] = lines;
        }
        // The reader stops at its first wait, the one after the history.
        setOnWait([](int) { trafficClient.stopRequested = true; });
    }

    // The history's answer; a held one waits for releaseHanging().
    void scriptHistory(bool held)
    {
        auto answer = standin::ScriptedAnswer::withMembers({{"data", buffers}});
        answer.hang = held;
        service.script(standin::bufferedTrafficKey, answer);
    }

    json buffers = json::object();
};

TEST_F(FirstTrafficTest, TheMainLoopFollowsTheWholeHistory)
{
    scriptHistory(false);
    gf_openStartUpHistory();
    std::thread reader([] {
        int code = 0;
        lf_trafficLoop(code);
    });
    lf_waitForFirstTraffic();
    // Read where the main loop would start: everything the reader applied
    // must have happened before, not beside it.
    const int seen = appliedRecords;
    reader.join();
    EXPECT_EQ(seen, historyRecords);
    EXPECT_FALSE(logHas("No traffic in this region?"));
}

// The run start's wait ends (after 15 s, or on an exit) while the answer is
// still on its way, or a new run has begun meanwhile: the history is dropped.
TEST_F(FirstTrafficTest, AHistoryThatComesTooLateIsDropped)
{
    for (const bool nextRun : {false, true}) {
        SCOPED_TRACE(nextRun ? "a new run has opened its own" : "the wait has ended without it");
        trafficClient.stopRequested = false;
        scriptHistory(true);
        gf_openStartUpHistory();
        const std::size_t asked = service.requests(standin::bufferedTrafficKey).size();
        std::thread reader([] {
            int code = 0;
            lf_trafficLoop(code);
        });
        ASSERT_TRUE(service.waitForRequests(standin::bufferedTrafficKey, asked + 1));
        if (nextRun)
            gf_openStartUpHistory();
        else
            gf_closeStartUpHistory();
        service.releaseHanging();
        reader.join();
        EXPECT_EQ(appliedRecords, 0);
    }
    EXPECT_EQ(logCount("buffer traffic came after the start, dropped"), 2);
}

} // namespace
} // namespace apv::test
