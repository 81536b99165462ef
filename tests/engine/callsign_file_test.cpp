// The callsign-to-object-id file against its fixture, and the window's
// callsign search.
#include "engine/callsign_search.h"
#include "engine_records.h"
#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "shell/main_window.h"
#include "support/kept_engine.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/stand_at.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace apv::test {
namespace {

// Fills the global acts list, has the engine write its callsign list or search for a callsign, and
// compares the file, the window text and the log with what is expected. lf_inSim adds an act that
// is in the simulator and lf_parkedAt then parks it; a test changes simState where it needs an act
// that is still being created or is leaving. Acts, stands and settings are global, so the
// fixture's members keep them from leaking into other tests.
class CallsignFile : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    KeptEngine keptEngine_;
protected:
    // The reference points into acts, so it holds until a push_back has to reallocate; callers use
    // it at once. Adding objectId to 20000 gives each act its own hex id, 20101 for object 101.
    static Act& lf_inSim(const std::string& callsign, const std::string& airline, const std::string& type,
                         std::uint32_t objectId, bool onGround)
    {
        acts.push_back(lf_act(20000 + objectId, 1700000000.0, lf_point(0), SimState::InSim));
        Act& act = acts.back();
        act.callsign = callsign;
        act.airline = airline;
        act.type = type;
        act.objectId = objectId;
        act.onGround = onGround;
        act.phase = onGround ? ActPhase::Taxi : ActPhase::Airborne;
        return act;
    }
    static void lf_parkedAt(Act& act, std::uint32_t standId)
    {
        act.phase = ActPhase::Parked;
        act.standId = standId;
    }

    TempDir dir;
};

TEST_F(CallsignFile, ListsTheAircraftInTheSimulatorSortedAsTheFixture)
{
    acts.reserve(16);
    stands.push_back(standAt("V155", 1, {50.0, 8.5}));
    lf_inSim("KLM12", "KLM", "B738", 1234, true); // five letters: four fill blanks
    lf_inSim("DLH4AB", "DLH", "A320", 101, false);
    lf_parkedAt(lf_inSim("EZY12AB", "EZY", "A320", 77, true), 1);
    lf_parkedAt(lf_inSim("N123AB", "", "C172", 300, true), 0);
    lf_parkedAt(lf_inSim("BAW1", "BAW", "B77W", 55, true), 9);
    lf_inSim("ABCDEFGHIJ", "XXX", "A320", 9, false);
    // These two carry object ids like the rest, so simState is what sets them apart.
    lf_inSim("DLH9", "DLH", "A320", 400, false).simState = SimState::Creating;
    lf_inSim("DLH8", "DLH", "A320", 401, false).simState = SimState::Removing;
    gf_writeCallsignObjectIds();
    EXPECT_EQ(readFile(callsign2ObjectIdFile),
              readFile(std::filesystem::path(APVA_SOURCE_DIR) / "tests/engine/fixtures/Callsign2ObjectId.txt"));
}

TEST_F(CallsignFile, WithoutAircraftTheFileIsEmpty)
{
    // Old content shows that the write empties an existing file when there is nothing to list.
    writeFile(callsign2ObjectIdFile, "old\r\n");
    lf_inSim("DLH9", "DLH", "A320", 400, false).simState = SimState::Creating;
    gf_writeCallsignObjectIds();
    ASSERT_TRUE(std::filesystem::exists(callsign2ObjectIdFile));
    EXPECT_EQ(readFile(callsign2ObjectIdFile), "");
}

TEST_F(CallsignFile, TheSearchFindsOnlyAnAircraftInTheSimulator)
{
    gf_openLog();
    lf_inSim("DLH4AB", "DLH", "A320", 101, false).simState = SimState::Creating;
    callsign2ObjectIdPar.assign("DLH4AB");
    gf_findCallsign();
    EXPECT_EQ(callsignSearchObjectId, 0U);
    EXPECT_TRUE(mainWindow.objectIdText.get().empty());
    EXPECT_NE(readFile("Log.txt").find("callsign \"DLH4AB\" is unknown"), std::string::npos);

    // Just the state changes between the two searches, so the same callsign now yields object id
    // 101.
    acts.back().simState = SimState::InSim;
    gf_findCallsign();
    EXPECT_EQ(callsignSearchObjectId, 101U);
    EXPECT_EQ(mainWindow.objectIdText.get(), "= 101");
    gf_closeLog();
}

} // namespace
} // namespace apv::test
