// Whole runs against peers that fail: the live-traffic service, the
// simulator and the download server, each fault injected into its stand-in.
// Every run either goes on (and then closes cleanly on SIGTERM) or ends by
// itself with the message the fault calls for; either way the exit ends in
// time, and the settings, the park airports list and the learned stand file
// are still whole afterwards.
#include "e2e/kept_files.h"
#include "e2e/world.h"

#include "support/read_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

namespace apv::e2e {
namespace {

namespace fs = std::filesystem;
using standin::ScriptedAnswer;

// The exit's own waits (the readers' 3 seconds, 5 more after a system error,
// about 6 for the threads) and the peers' transfer time-outs (30 seconds
// for a stalled answer) all fit in this.
constexpr auto exitLimit = 60s;

enum class Outcome {
    KeepsRunning, // the fault is met and the run goes on: a SIGTERM closes it
    Ends,         // the run ends by itself, with the log line of endText
};

struct FaultCase {
    const char* name;
    // Before apva starts (the stand-ins run, the simulator does not yet).
    std::function<void(World&)> before = {};
    // Once the simulator runs and apva is connected to it.
    std::function<void(World&)> during = {};
    // The log line that shows the fault was met.
    const char* metText = "";
    Outcome outcome = Outcome::KeepsRunning;
    // The log line of the end, for Outcome::Ends.
    const char* endText = "";
    // The exit code of a run that ends by itself.
    int endCode = 0;
    // Met at the start-up, before the simulator is there.
    bool atStartUp = false;
    // While the run goes on after the fault (Outcome::KeepsRunning).
    std::function<void(World&)> after = {};
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

void lf_scriptPolled(World& w, ScriptedAnswer answer, int times)
{
    w.traffic().script(standin::polledTrafficKey, std::move(answer), times);
}

std::string lf_truncatedStockFrankfurt()
{
    const std::string whole = test::readFile(fs::path(APVA_SOURCE_DIR) / "data/downloads/MSFS/archive/stock/EDDF.xml");
    return whole.substr(0, whole.size() / 2);
}

class PeerFault : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override
    {
        if (!fs::exists(apvaProgram()))
            GTEST_SKIP() << "apva is not built";
        // The add-on airport scan of a first start would rewrite the user's stand file folders.
        options.settings = {{"SCAN_AIRPORTS", "false"}};
    }
    WorldOptions options;
};

TEST_P(PeerFault, IsMetAndCostsNothing)
{
    const FaultCase& c = GetParam();
    World w(options);
    const KeptFiles kept(w);
    if (c.before)
        c.before(w);
    ASSERT_TRUE(w.startApva());
    if (!c.atStartUp) {
        ASSERT_TRUE(w.waitForLog("Waiting for MSFS 2020 ...", 90s)) << w.tail();
        w.startSimulator();
        w.clock().setPace(1);
        ASSERT_TRUE(w.waitForLog("MSFS 2020 (11.0.282174.999) connected", 60s)) << w.tail();
        if (c.during)
            c.during(w);
    }
    ASSERT_TRUE(w.waitForLog(c.metText, 150s)) << w.tail();

    if (c.outcome == Outcome::Ends) {
        // A reader error ends the run at the next 30-second step, then the exit's own waits.
        EXPECT_EQ(w.waitForExit(30s + exitLimit), c.endCode) << w.tail();
        EXPECT_NE(w.log().find(c.endText), std::string::npos) << w.tail();
    } else {
        // Still running some simulator seconds later.
        const double then = w.clock().seconds() + 5;
        ASSERT_TRUE(waitUntil([&] { return w.clock().seconds() > then || !w.apvaRunning(); }, 60s));
        ASSERT_TRUE(w.apvaRunning()) << w.tail();
        if (c.after)
            c.after(w);
        ASSERT_TRUE(w.apvaRunning()) << w.tail();
        w.signalApva(SIGTERM);
        EXPECT_EQ(w.waitForExit(exitLimit), 0) << "the exit did not complete in time" << w.tail();
        EXPECT_NE(w.log().find("User closed APVA"), std::string::npos) << w.tail();
    }
    kept.expectWhole();
}

// A second login after the restart, and traffic polled in the new run.
void lf_loggedInAgain(World& w)
{
    ASSERT_TRUE(w.waitForLog("Restarting after 15 seconds", 30s)) << w.tail();
    ASSERT_TRUE(w.traffic().waitForRequests(standin::authPath, 2, 90s)) << w.tail();
    const std::size_t polls = w.traffic().requests(standin::trafficPath).size();
    EXPECT_TRUE(w.traffic().waitForRequests(standin::trafficPath, polls + 2, 60s)) << w.tail();
}

const FaultCase faultCases[] = {
    // The traffic service. Down at the start: no login, so both readers stop
    // and the run start ends the run with the reader error.
    {.name = "TrafficServiceDownAtStart",
     .before = [](World& w) { w.traffic().stop(); },
     .metText = "Authentication code: Couldn't connect to server",
     .outcome = Outcome::Ends,
     .endText = "Error Reader error",
     .endCode = 5},
    // The transfer that stalls is aborted by the exit (the readers' stop).
    {.name = "TrafficHangsMidAnswer",
     .before =
         [](World& w) {
             ScriptedAnswer a;
             a.hangMidAnswer = true;
             w.traffic().scriptAlways(standin::polledTrafficKey, a);
         },
     .metText = "Traffic Reader connected",
     .outcome = Outcome::KeepsRunning,
     .after = [](World& w) { ASSERT_TRUE(w.traffic().waitForRequests(standin::trafficPath, 2, 60s)) << w.tail(); }},
    {.name = "Traffic401Then200",
     .before = [](World& w) { lf_scriptPolled(w, ScriptedAnswer::withStatus(401), 1); },
     .metText = "re-authentication to RT API is needed, restart APVA",
     .outcome = Outcome::KeepsRunning,
     .after = lf_loggedInAgain},
    {.name = "Traffic406",
     .before = [](World& w) { lf_scriptPolled(w, ScriptedAnswer::withStatus(406, "too many requests"), 3); },
     .metText = "curl traffic msg too many requests",
     .outcome = Outcome::KeepsRunning},
    {.name = "Traffic500",
     .before = [](World& w) { lf_scriptPolled(w, ScriptedAnswer::withStatus(500), 1); },
     .metText = "Traffic RT API error: 500",
     .outcome = Outcome::Ends,
     .endText = "1001: RT error",
     .endCode = 5},
    {.name = "TrafficNotJson",
     .before = [](World& w) { lf_scriptPolled(w, ScriptedAnswer::withBody("<html>502 Bad Gateway</html>"), 3); },
     .metText = "traffic exception: ",
     .outcome = Outcome::KeepsRunning},
    {.name = "TrafficEmptyBody",
     .before = [](World& w) { lf_scriptPolled(w, ScriptedAnswer::withBody(""), 3); },
     .metText = "traffic receive: empty content",
     .outcome = Outcome::KeepsRunning},

    // The simulator. A quit and a lost connection both end the run.
    {.name = "SimulatorQuitsMidFlight",
     .during =
         [](World& w) {
             ASSERT_TRUE(w.traffic().waitForRequests(standin::trafficPath, 3, 60s)) << w.tail();
             w.sim().sendQuit();
         },
     .metText = "Flight Simulator no longer connected, APVA will stop ...",
     .outcome = Outcome::Ends,
     .endText = "Exiting: SIM WAS CLOSED",
     .endCode = 1},
    {.name = "SimulatorRefusesTitles",
     .during = [](World& w) { w.sim().failCalls("AICreateNonATCAircraft", 1000); },
     .metText = "could not be created by your Sim!",
     .outcome = Outcome::KeepsRunning},
    {.name = "SimulatorDropsTheSocketInACreationBurst",
     .during =
         [](World& w) {
             ASSERT_TRUE(waitUntil([&] { return w.sim().countCalls("AICreateNonATCAircraft") > 0; }, 90s))
                 << w.tail();
             w.sim().dropConnection();
         },
     .metText = "Flight Simulator no longer connected, APVA will stop ...",
     .outcome = Outcome::Ends,
     .endText = "Exiting: SIM WAS CLOSED",
     .endCode = 1},

    // The download server. A stand file that cannot be had leaves the park
    // airport without stands; the data base is needed to start at all.
    {.name = "DownloadServer404",
     .before = [](World& w) { w.downloads().fail("MSFS/archive/stock/EDDF.xml", 404); },
     // The probe for the stock file logs nothing of its own.
     .metText = "User aircraft on the ground at EDDF, no airport file found",
     .outcome = Outcome::KeepsRunning},
    {.name = "CorruptZip",
     .before = [](World& w) { w.downloads().serve("dbase.zip", "PK\x03\x04 this is no archive"); },
     .metText = "===> unzipping dbase failed?",
     .outcome = Outcome::Ends,
     .endText = "Error lf_startUpAPVA: sys error 23: data base could not be read from on-line?",
     .endCode = 5,
     .atStartUp = true},
    {.name = "TruncatedStandFile",
     .before = [](World& w) { w.downloads().serve("MSFS/archive/stock/EDDF.xml", lf_truncatedStockFrankfurt()); },
     .metText = "could not be loaded",
     .outcome = Outcome::KeepsRunning},
    {.name = "StallingServer",
     .before = [](World& w) { w.downloads().stall("MSFS/archive/stock/EDDF.xml"); },
     .metText = "User aircraft on the ground at EDDF, no airport file found",
     .outcome = Outcome::KeepsRunning},
};

INSTANTIATE_TEST_SUITE_P(Peers, PeerFault, ::testing::ValuesIn(faultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

} // namespace
} // namespace apv::e2e
