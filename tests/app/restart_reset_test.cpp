// The restart's reset of the ended run's state, on the exit thread, while the
// window stays open and may be used.
#include "window_fixture.h"

#include "app/final_exit.h"
#include "app/settings_controls.h"
#include "engine/engine_tick.h"
#include "foundation/settings.h"
#include "parking/park_airports.h"

#include <atomic>
#include <filesystem>
#include <thread>

namespace apv::test {
namespace {

using RestartResetTest = MainWindowTest;

TEST_F(RestartResetTest, ForgetsTheCallsignToLookUp)
{
    callsign2ObjectIdPar.assign("DLH4AB");
    gf_showTextValue(callsign2ObjectIdPar);
    ASSERT_EQ(lf_readEditText(callsign2ObjectIdPar.controlId), "DLH4AB");
    lf_resetRunState(true);
    EXPECT_EQ(callsign2ObjectIdPar.value(), "");
    EXPECT_EQ(lf_readEditText(callsign2ObjectIdPar.controlId), "");
}

// A destination typed in the window puts its airport first on the UI thread
// while the reset empties the list.
TEST_F(RestartResetTest, EmptiesTheParkAirportsBesideATypedDestination)
{
    std::filesystem::create_directory("airports");
    std::atomic<bool> typed{false};
    std::thread window([&] {
        for (int i = 0; i < 200; ++i)
            gf_editParkAirportList(i % 2 == 1 ? "EDDF" : "EDDM",
                                   i % 2 == 1 ? LatLon{50.0333, 8.5706} : LatLon{48.3538, 11.7861});
        typed = true;
    });
    while (!typed)
        gf_clearEngine();
    window.join();
    gf_editParkAirportList("EDDF", {50.0333, 8.5706});
    gf_clearEngine();
    EXPECT_TRUE(parkAirports.empty());
}

} // namespace
} // namespace apv::test
