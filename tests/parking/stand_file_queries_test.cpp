/*
 * Checks the queries that answer one question from a stand file (its publisher, its fitness for
 * offline learning, its closest stand) and then the load of the park airport. The queries about an
 * airport take its local file or fetch the stock file, and must leave no copy behind, which
 * workingFolderFiles() shows. gf_loadParkAirport instead fills the shared list stands and fields
 * of mainWindow, and the last test asks for stand names from a second thread meanwhile.
 */
#include "parking/stand_file_queries.h"

#include "foundation/settings.h"
#include "parking/park_airport_load.h"
#include "parking_fixture.h"
#include "records/stands.h"
#include "refdata/closest_airport.h"
#include "refdata/download.h"
#include "shell/main_window.h"
#include "simlink/user_aircraft.h"
#include "simlink/user_stand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace apv {
namespace {

class StandFileQueries : public test::ServedParkingFolder {
protected:
    void serveStock(const std::string& icao, const test::StandFileText& file)
    {
        file.writeTo(dir / "served/MSFS/archive/stock" / (icao + ".xml"));
    }
    // Sorted because a directory iterator has no fixed order; subfolders such as airports and
    // served are left out.
    std::vector<std::string> workingFolderFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct PublisherInfoCase {
    const char* name;
    // The publisher has to come first in a list that is not empty, since the test compares
    // gf_readApfPublisher with entry 0.
    std::vector<std::pair<std::string, std::string>> parameters;
    const char* info;
};

TEST_F(StandFileQueries, PublisherInfoTellsWhatIsKnownOfAnUnknownMaker)
{
    // A text comes back only for the publisher "unknown" when neither other name is long enough.
    // Abcd with 4 letters and Someone with 7 are, Ab with 2 and X with 1 are not; a missing name
    // counts as empty and so as short.
    const PublisherInfoCase cases[] = {
        {"a known publisher", {{"publisher", "Aerosoft"}}, ""},
        {"no publisher", {}, ""},
        {"a four-letter manufacturer", {{"publisher", "unknown"}, {"manufacturer", "Abcd"}}, ""},
        {"a long creator", {{"publisher", "unknown"}, {"manufacturer", "Ab"}, {"creator", "Someone"}}, ""},
        {"both short", {{"publisher", "unknown"}, {"manufacturer", "Ab"}, {"creator", "X"}}, "manufacturer=Ab, creator=X"},
        {"neither", {{"publisher", "unknown"}}, "manufacturer=, creator="},
    };
    for (const PublisherInfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::StandFileText file;
        file.parameters = c.parameters;
        file.writeTo("airports/my_thirdparty/EGLL.xml");
        EXPECT_EQ(gf_readApfPublisherInfo("airports/my_thirdparty/EGLL.xml"), c.info);
        EXPECT_EQ(gf_readApfPublisher("airports/my_thirdparty/EGLL.xml"),
                  c.parameters.empty() ? "" : c.parameters[0].second);
    }
    EXPECT_EQ(gf_readApfPublisherInfo("airports/my_thirdparty/NONE.xml"), "\"airports/my_thirdparty/NONE.xml\" not found");
    EXPECT_EQ(gf_readApfPublisher("airports/my_thirdparty/NONE.xml"), "");
}

struct OfflineCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> parameters; // none: no file on the server
    bool suitable;
};

TEST_F(StandFileQueries, OfflineLearningNeedsAFactorAndTwelveWeeks)
{
    // A factor of 0 already counts, and one of the two kinds is enough, so -1 for the other does
    // no harm. The limit of weeks is inclusive: 12 passes, while 11 fails even with a real factor
    // of 50.
    const OfflineCase cases[] = {
        {"a soft factor and 12 weeks", {{"Qf_real", "-1"}, {"Qf_soft", "20"}, {"WEEK", "12"}}, true},
        {"a real factor of 0 and 30 weeks", {{"Qf_real", "0"}, {"WEEK", "30"}}, true},
        {"WEEK as a bool reads as 0", {{"Qf_real", "-1"}, {"Qf_soft", "20"}, {"WEEK", "true"}}, false},
        {"11 weeks", {{"Qf_real", "50"}, {"WEEK", "11"}}, false},
        {"no factors", {{"WEEK", "20"}}, false},
        {"no file on the server", {}, false},
    };
    test::writeFile("EGLL.xml", "mine");
    for (const OfflineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "served/MSFS");
        if (!c.parameters.empty()) {
            test::StandFileText file;
            file.parameters = c.parameters;
            serveStock("EGLL", file);
        }
        EXPECT_EQ(gf_offlineLearningSuitable("EGLL"), c.suitable);
    }
    EXPECT_TRUE(logHas("===> EGLL Not suitable for offline learning"));
    EXPECT_EQ(test::readFile("EGLL.xml"), "mine");
    EXPECT_EQ(workingFolderFiles(), (std::vector<std::string>{"EGLL.xml", "Log.txt"}));
}

TEST_F(StandFileQueries, ClosestStandOfAnAirportsFile)
{
    const Airport egll{"EGLL", "LHR", 51.47, -0.45, 0};
    const LatLon here{51.47, -0.45};
    std::string name = "before";
    // 100.0 is the answer when there is no stand to measure, so callers cannot tell it from a
    // distance by its type.
    EXPECT_EQ(gf_readDestApfForClosestStand(egll, here, name), 100.0);
    EXPECT_EQ(name, "before") << "no stand file leaves the name";

    test::StandFileText file;
    // A minute of latitude is about one nautical mile, so 0.005 degrees north make 0.3 and
    // 0.0033333333 degrees 0.2 nautical miles. TIE lies exactly where NEAR does, and the earlier
    // stand in the file has to win.
    file.stand(test::parkposText("FAR", R"(latitude="51.475" longitude="-0.45")"))
        .stand(test::parkposText("NEAR", R"(latitude="51.4733333333" longitude="-0.45")"))
        .stand(test::parkposText("TIE", R"(latitude="51.4733333333" longitude="-0.45")"));
    serveStock("EGLL", file);
    EXPECT_NEAR(gf_readDestApfForClosestStand(egll, here, name), 0.2, 1e-6);
    EXPECT_EQ(name, "NEAR");
    EXPECT_EQ(workingFolderFiles(), (std::vector<std::string>{"Log.txt"})) << "the downloaded copy is gone";

    // At 0.5 nautical miles LOCAL is farther away than NEAR on the server, yet it is the answer:
    // the local file takes the place of the stock file, the two are not merged.
    file.parkpos = {test::parkposText("LOCAL", R"(latitude="51.4783333333" longitude="-0.45")")};
    file.writeTo("airports/my_simaddon/EGLL.xml");
    EXPECT_NEAR(gf_readDestApfForClosestStand(egll, here, name), 0.5, 1e-6);
    EXPECT_EQ(name, "LOCAL");
    // The stock file is still served, but it does not stand in for a local file that cannot be
    // parsed.
    test::writeFile("airports/my_simaddon/EGLL.xml", "<broken");
    EXPECT_EQ(gf_readDestApfForClosestStand(egll, here, name), 100.0);
}

// The stock file answers the probe and is gone for the download: no stand,
// the name left as it was, and no half copy left behind.
TEST_F(StandFileQueries, AStockFileGoneAfterItsProbeIsNoStand)
{
    const Airport egll{"EGLL", "LHR", 51.47, -0.45, 0};
    const LatLon here{51.47, -0.45};
    test::StandFileText file;
    file.stand(test::parkposText("NEAR", R"(latitude="51.4733333333" longitude="-0.45")"));
    serveStock("EGLL", file);
    // The last argument lets one request through before the failures start, so the probe succeeds
    // and the download gets the 404.
    server->fail("MSFS/archive/stock/EGLL.xml", 404, 1);
    std::string name = "before";
    EXPECT_EQ(gf_readDestApfForClosestStand(egll, here, name), 100.0);
    EXPECT_EQ(name, "before");
    EXPECT_EQ(server->requests(), (std::vector<std::string>{"MSFS/archive/stock/EGLL.xml", "MSFS/archive/stock/EGLL.xml"}))
        << "probed, then asked for";
    EXPECT_EQ(workingFolderFiles(), (std::vector<std::string>{"Log.txt"}));
}

// A stand file that breaks a rule of the format ends the load with its
// error's text, not the run.
TEST_F(StandFileQueries, LoadingTheParkAirportTurnsItsUserErrorsIntoTexts)
{
    const struct {
        const char* name;
        test::StandFileText file;
        const char* error;
    } cases[] = {
        {"no altitude", test::StandFileText().without("altitude"), "65: Parameter altitude not found"},
        {"a name twice",
         test::StandFileText().stand(test::parkposText("A1", test::placedAt(51.47, -0.45, 20))).stand(test::parkposText("A1")),
         "94: Parking position A1 appears more than once?"},
        {"a good file", test::StandFileText().stand(test::parkposText("A1", test::placedAt(51.47, -0.45, 20))), ""},
    };
    EXPECT_EQ(gf_loadParkAirport(), "EGLL not found");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.file.writeTo("airports/my_simaddon/EGLL.xml");
        EXPECT_EQ(gf_loadParkAirport(), c.error);
        EXPECT_EQ(mainWindow.parkAirportLoaded, std::string(c.error).empty());
    }
    // The failed load before had already met a stand A1, so a count of 1 shows that nothing of it
    // is left in the list.
    EXPECT_EQ(stands.size(), 1u);
    EXPECT_EQ(mainWindow.parkAirportName.get(), "London Heathrow");
}

// The simulator link and the traffic reader name the user's stand while the
// main loop loads the park airport: they see the stands before or after a
// load, never a list being filled.
TEST_F(StandFileQueries, TheUserStandIsNamedFromWholeStandListsWhileTheyAreLoaded)
{
    test::StandFileText file;
    // Neighbours are 0.0005 degrees or about 56 m apart with a radius of 20 m, so the position of
    // stand n belongs to S n alone. The thread accepts that name or, while no stands are loaded,
    // an empty one; a different name would come from a list in change.
    for (int i = 0; i < 200; ++i)
        file.stand(test::parkposText("S" + std::to_string(i), test::placedAt(51.47 + i * 0.0005, -0.45, 20)));
    file.writeTo("airports/my_simaddon/EGLL.xml");
    userOnGround = true;
    std::atomic<bool> done{false};
    std::thread link([&] {
        // The count bounds the loop should done stay false. A failed ASSERT returns from this
        // lambda only, so the thread still ends and can be joined.
        for (int n = 0; n < 200000 && !done; ++n) {
            const std::string name = gf_userStandName({51.47 + (n % 200) * 0.0005, -0.45});
            ASSERT_TRUE(name.empty() || name == "S" + std::to_string(n % 200));
        }
    });
    for (int load = 0; load < 20; ++load)
        ASSERT_EQ(gf_loadParkAirport(), "");
    // Set before join(), which would otherwise wait for the rest of the 200000 rounds.
    done = true;
    link.join();
}

} // namespace
} // namespace apv
