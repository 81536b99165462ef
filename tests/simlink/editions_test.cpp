#include "link_fixture.h"

#include "shell/main_window.h"

namespace apv::test {
namespace {

struct EditionCase {
    const char* label;
    const char* applicationName;
    bool msfs2020;
    const char* status;  // shown when accepted, else empty
    const char* logLine; // expected in the log
};

class Edition : public LinkFixture, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(Edition, IsToldApartByTheOpenMessage)
{
    const EditionCase& c = GetParam();
    msfs2020Par.value = c.msfs2020;
    auto cfg = config();
    cfg.applicationName = c.applicationName;
    // Holds for refused names too, because the set-up calls are made before the open message is
    // dispatched.
    ASSERT_TRUE(startSimAndLink(cfg));
    if (*c.status) {
        ASSERT_TRUE(waitFor([] { return !mainWindow.simStatusText.empty(); }));
        EXPECT_EQ(mainWindow.simStatusText.get(), c.status);
        EXPECT_TRUE(mainWindow.simConnected);
        EXPECT_EQ(runningThreads, 1);
    } else if (*c.applicationName) {
        // A refused edition ends the link thread; the connection stays open and no exit is asked for.
        ASSERT_TRUE(linkEnded());
        EXPECT_EQ(sim->countCalls("Close"), 0u);
        EXPECT_EQ(exitReason, ExitReason::NOT_YET_SET);
        EXPECT_TRUE(simConnectDisabled);
    } else {
        // The marker can only be logged by a link that still dispatches, so this also shows that
        // an empty name does not end the thread.
        syncWithLink();
        EXPECT_FALSE(mainWindow.simConnected);
    }
    EXPECT_EQ(logCount(c.logLine), 1u) << log();
}

// Error 77 stands for a name that is neither edition, error 71 for a known edition that is not the
// one set. A trailing '!' is dropped from the name, but a blank inside it or a different case
// makes it unknown.
INSTANTIATE_TEST_SUITE_P(
    Names, Edition,
    ::testing::Values(
        EditionCase{"KittyHawk2020", "KittyHawk", true, "MSFS 2020 (11.0.282174.999)",
                    "MSFS 2020 (11.0.282174.999) connected \r\n"},
        EditionCase{"KittyHawkMarkDropped", "KittyHawk!", true, "MSFS 2020 (11.0.282174.999)",
                    "MSFS 2020 (11.0.282174.999) connected "},
        EditionCase{"SunRise2024", "SunRise", false, "MSFS 2024", "MSFS 2024 connected "},
        EditionCase{"BlankKeptSoRefused", "Kitty Hawk", true, "",
                    "Error 77: \"Kitty Hawk\" not being MSFS 2020 or MSFS 2024 connects ... ? \r\n"},
        EditionCase{"OtherSimulator", "Prepar3D v5", true, "",
                    "Error 77: \"Prepar3D v5\" not being MSFS 2020 or MSFS 2024 connects ... ? "},
        EditionCase{"Running2020Expecting2024", "KittyHawk", false, "",
                    "Error 71: MSFS 2020 is running ..., switch Sim or toggle the Install path checkbox of APVA"},
        EditionCase{"Running2024Expecting2020", "SunRise", true, "",
                    "Error 71: MSFS 2024 is running ..., switch Sim or toggle the Install path checkbox of APVA"},
        EditionCase{"CaseMatters", "kittyhawk", true, "", "Error 77: \"kittyhawk\""},
        EditionCase{"EmptyName", "", true, "", "! Simulator name empty?"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace apv::test
