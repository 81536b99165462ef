// Saving what was learnt at the park airport into its learned stand file:
// what is written where, the message, and a save that fails or is killed.
#include "parking/learned_save.h"

#include "foundation/paths.h"
#include "learning_fixture.h"
#include "parking/app_links.h"
#include "parking/learned_stand_file.h"
#include "parking/learning.h"
#include "parking/park_airport_load.h"
#include "parking/park_airports.h"
#include "parking/stand_updates.h"
#include "parking_fixture.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace apv {
namespace {

namespace fs = std::filesystem;
using test::actOf;

// Saving works on globals: the park airport, the path and info of its file, the handmade flag, the
// stands and the update count. SetUp sets them by hand instead of loading a file, so each test
// changes just what decides its case: path and publisher choose the folder, the handmade flag the
// extent of what is written.
class LearnedSave : public test::ParkingFolder {
protected:
    void SetUp() override
    {
        ParkingFolder::SetUp();
        ParkingAppLinks& links = gf_parkingAppLinks();
        links.parametersChanged = [this] { return parametersChanged; };
        links.clearParametersChanged = [this] { parametersChanged = false; };
        links.markParametersChanged = [this] { parametersChanged = true; };
        parkAirport = Airport{"EDDF", "FRA", test::airportPoint.lat, test::airportPoint.lon, 364};
        parkApfPath = "archive/stock/EDDF.xml";
        parkApfInfo = ApfInfo{"Frankfurt am Main", "stock", 364};
        handmadeApf = false;
        test::placeStands({{"A1", 0}, {"A2", 60}, {"A3", 120}});
        test::resetStandUpdates();
    }
    void TearDown() override
    {
        // The links hold lambdas with this fixture's address, so they are emptied before the
        // fixture goes.
        gf_parkingAppLinks() = {};
        stands.clear();
        parkApfPath.clear();
        parkApfInfo = {};
        handmadeApf = false;
        ParkingFolder::TearDown();
    }

    // A stock option (not learnt) and a learnt one on the stand.
    static void giveOptions(Stand& stand, bool learnt)
    {
        StandOption stock = test::optionAt(static_cast<std::int32_t>(stand.options.size()) + 1, 3, {10}, "G-EUPT");
        stand.options.push_back(stock);
        if (learnt) {
            StandOption option = test::optionAt(static_cast<std::int32_t>(stand.options.size()) + 1, 3, {20, 21},
                                                "D-AIZA");
            option.learned = true;
            option.callsign = "DLH123";
            stand.options.push_back(option);
        }
    }
    // Nodes and attributes point into the document, so a test that goes on using them has to keep
    // it, as the first one does; a count taken within one expression can use the temporary.
    pugi::xml_document saved(const fs::path& file) const
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file(file.c_str())) << file;
        return document;
    }
    std::string message() const
    {
        std::lock_guard lock(mainWindow.messageMutex);
        return mainWindow.messageText;
    }

    bool parametersChanged = false;
    const fs::path learnedEddf = learnedStockFolder / "EDDF.xml";
};

TEST_F(LearnedSave, KeepsOnlyWhatWasLearntOrChangedAndSaysSo)
{
    giveOptions(stands[0], false);              // stock only: left out
    giveOptions(stands[1], true);               // its learnt option only
    stands[2].radiusChanged = true;             // widened, no options
    // The radius is held in nautical miles of 1852 m and written in metres, so this must come back
    // as 25.0.
    stands[2].radius = 25 / 1852.0;
    // The count is set by hand and need not match the changes above; the message just repeats it.
    gf_setStandUpdates(12);
    ASSERT_TRUE(gf_saveLearnedApf());

    const pugi::xml_document document = saved(learnedEddf);
    const pugi::xpath_node_set written = document.select_nodes("/parkpositions/parkpos");
    ASSERT_EQ(written.size(), 2u);
    const pugi::xml_node a2 = written[0].node();
    EXPECT_STREQ(a2.attribute("id").value(), "A2");
    EXPECT_FALSE(a2.attribute("latitude")) << "the change form only";
    ASSERT_EQ(std::distance(a2.children("opt").begin(), a2.children("opt").end()), 1);
    EXPECT_STREQ(a2.child("opt").attribute("reg").value(), "D-AIZA");
    const pugi::xml_node a3 = written[1].node();
    EXPECT_STREQ(a3.attribute("radius_change").value(), "true");
    EXPECT_STREQ(a3.attribute("radius").value(), "25.0");
    // The stands in memory stay whole.
    EXPECT_EQ(stands[1].options.size(), 2u);

    const std::string text = message();
    EXPECT_EQ(text.substr(8), " \"airports/learned/stock/EDDF.xml\" saved with 12 updates ") << text;
    EXPECT_TRUE(logHas(text + "\r\n"));
    // A successful save starts the count anew, in the main window too; the failing save further
    // down keeps it.
    EXPECT_EQ(standUpdates, 0);
    EXPECT_EQ(mainWindow.parkingUpdates, 0);
}

TEST_F(LearnedSave, TheMessageCountsUpdatesAndParameterChanges)
{
    giveOptions(stands[0], true);
    gf_setStandUpdates(1);
    ASSERT_TRUE(gf_saveLearnedApf());
    EXPECT_EQ(message().substr(8), " \"airports/learned/stock/EDDF.xml\" saved with 1 update ");
    parametersChanged = true;
    // The count is 0 after the first save, so the message has to get its reason from the parameter
    // change, whose flag is cleared through the link once the save has succeeded.
    ASSERT_TRUE(gf_saveLearnedApf());
    EXPECT_EQ(message().substr(8),
              " \"airports/learned/stock/EDDF.xml\" saved with 0 updates and one or more parameter changes");
    EXPECT_FALSE(parametersChanged);
}

TEST_F(LearnedSave, AHandmadeFileIsWrittenWholeWithItsQualityFactors)
{
    handmadeApf = true;
    parkApfPath = "airports/my_thirdparty/EDDF.xml";
    parkApfInfo.publisher = "My Sceneries";
    // A stock option, which an ordinary save leaves out; here it is written, as are the two stands
    // without changes.
    giveOptions(stands[0], false);
    gf_setStandUpdates(2);
    ASSERT_TRUE(gf_saveLearnedApf());
    const fs::path file = learnedThirdpartyFolder / "My Sceneries" / "EDDF.xml";
    const pugi::xml_document document = saved(file);
    EXPECT_EQ(document.select_nodes("/parkpositions/parkpos").size(), 3u);
    EXPECT_EQ(document.select_nodes("/parkpositions/parkpos/opt").size(), 1u);
    EXPECT_TRUE(document.select_node("/parameters/parameter[@name='handmade']"));
    EXPECT_TRUE(document.select_node("/parameters/parameter[@name='Qf_real']"));
    EXPECT_TRUE(document.select_node("/parameters/parameter[@name='altitude']"));
    EXPECT_EQ(message().substr(8), " handmade \"airports/learned/thirdparty/My Sceneries/EDDF.xml\" saved with 2 updates ");
}

// The same folder name is made of the publisher for reading and for saving.
TEST_F(LearnedSave, APublisherThatIsNoFolderNameIsSavedInAFolderMadeOfIt)
{
    parkApfPath = "airports/my_thirdparty/EDDF.xml";
    // A dot at the end is dropped and a slash becomes an underscore. Taken as it stands,
    // "../stock" would lead from the thirdparty folder into learned/stock and onto learnedEddf,
    // the file of the stock airport, which is why that file must not exist at the end.
    for (const auto& [publisher, folder] : {std::pair{"Example Scenery Inc.", "Example Scenery Inc"},
                                            std::pair{"../stock", ".._stock"}}) {
        parkApfInfo.publisher = publisher;
        giveOptions(stands[0], true);
        gf_setStandUpdates(3);
        EXPECT_TRUE(gf_saveLearnedApf()) << publisher;
        const fs::path saved = learnedThirdpartyFolder / folder / "EDDF.xml";
        EXPECT_TRUE(fs::exists(saved)) << publisher;
        EXPECT_EQ(lf_learnedApfPath(parkApfPath, publisher), saved);
        EXPECT_EQ(standUpdates, 0);
    }
    EXPECT_FALSE(fs::exists(learnedEddf));
}

// A stock file without a publisher: its learning is saved where the next
// reading looks for it.
class LearnedRoundTrip : public test::ServedParkingFolder {
protected:
    void SetUp() override
    {
        ServedParkingFolder::SetUp();
        airports = {Airport{"EDDF", "FRA", test::airportPoint.lat, test::airportPoint.lon, 364}};
        parkAirport = airports[0];
        test::StandFileText file;
        file.without("publisher").set("airport_name", "Frankfurt am Main").set("altitude", "364");
        for (int i = 0; i < 3; ++i) {
            const LatLon at = test::offsetMetres(test::airportPoint, 60.0 * i);
            file.stand(test::parkposText(fmt::format("V{}", i + 1), test::placedAt(at.lat, at.lon, 30)));
        }
        file.writeTo(servedRoot() / "MSFS/archive/stock/EDDF.xml");
    }
    void TearDown() override
    {
        stands.clear();
        parkAirport = Airport{};
        airports.clear();
        ServedParkingFolder::TearDown();
    }
};

TEST_F(LearnedRoundTrip, AStockFileWithoutPublisherIsLearntWhereItIsRead)
{
    ASSERT_EQ(gf_loadParkAirport(), "");
    // Stands are numbered from 1 here, so 2 is stands[1].
    ASSERT_TRUE(gf_addRealOption(2, actOf({}), false, {3, 20}, false));
    ASSERT_TRUE(gf_saveLearnedApf());
    EXPECT_TRUE(fs::exists(learnedStockFolder / "EDDF.xml"));
    EXPECT_FALSE(fs::exists(learnedThirdpartyFolder / "EDDF.xml"));
    // Reads the airport again: the option has to come back from the learned file, once and still
    // marked as learnt.
    ASSERT_EQ(gf_loadParkAirport(), "");
    ASSERT_EQ(stands[1].options.size(), 1u);
    EXPECT_EQ(stands[1].options[0].registration, "D-AIZA");
    EXPECT_TRUE(stands[1].options[0].learned);
}

// Learnt options enough for a file far larger than the limit set below.
void learnMany()
{
    // 1000 options go to each of the three stands. 48 KiB over 3000 options is about 16 bytes for
    // each, less than an opt element with just its registration takes, so the file is bound to
    // pass the limit.
    for (std::int32_t i = 0; i < 3000; ++i) {
        StandOption o = test::optionAt(i + 1, 1 + i % 7, {i % 48}, fmt::format("D-X{:04}", i));
        o.learned = true;
        o.callsign = fmt::format("TST{}", i);
        stands[i % 3].options.push_back(o);
    }
}

// The file size limit fails the writing past its size: in this process the
// write fails, in a child the default action of SIGXFSZ kills it midway.
constexpr rlim_t sizeLimit = 48 * 1024;

// Lists the .tmp files, in which an unfinished save would show. The folder must exist, else
// directory_iterator throws.
std::vector<std::string> temporaryFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".tmp")
            names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(LearnedSave, AWriteThatFailsLeavesTheOldFileWholeAndKeepsWhatWasLearnt)
{
    giveOptions(stands[0], true);
    gf_setStandUpdates(1);
    ASSERT_TRUE(gf_saveLearnedApf());
    const std::string before = test::readFile(learnedEddf);
    // The limit holds for each file this process writes, the log too, so the log must be far
    // enough below it.
    ASSERT_LT(fs::file_size("Log.txt"), sizeLimit / 2);

    learnMany();
    gf_setStandUpdates(3000);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    // Only the soft limit is lowered; with the hard one lowered too, the process could not raise
    // it again without privileges.
    limited.rlim_cur = sizeLimit;
    // Ignoring the signal turns the overrun into a failed write instead of the end of the process.
    // The order matters: it is ignored before the limit is set and restored only after the limit
    // is lifted. The result is kept in a variable, since a fatal check in between would return
    // with the limit still on.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = gf_saveLearnedApf();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(test::readFile(learnedEddf), before);
    EXPECT_TRUE(temporaryFiles(learnedStockFolder).empty());
    EXPECT_EQ(standUpdates, 3000);
    // The stock and the learnt option from giveOptions plus 1000 from learnMany.
    EXPECT_EQ(stands[0].options.size(), 1002u);
    EXPECT_EQ(message().substr(8), " saving \"airports/learned/stock/EDDF.xml\" did not succeed");

    // The next save, with room again, writes it all.
    ASSERT_TRUE(gf_saveLearnedApf());
    // 3000 from learnMany and the learnt one of giveOptions; the stock option is left out.
    EXPECT_EQ(saved(learnedEddf).select_nodes("/parkpositions/parkpos/opt").size(), 3001u);
}

TEST_F(LearnedSave, ASaveKilledMidwayLeavesTheOldFileWhole)
{
    giveOptions(stands[0], true);
    gf_setStandUpdates(1);
    ASSERT_TRUE(gf_saveLearnedApf());
    const std::string before = test::readFile(learnedEddf);
    learnMany();
    gf_setStandUpdates(3000);
    // The child has its own copy of the stands and its own limit, so the parent can save again
    // afterwards with everything still learnt.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limited{};
        getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = sizeLimit;
        setrlimit(RLIMIT_FSIZE, &limited);
        // Set explicitly, as a child inherits an ignored signal and would then only see a failed
        // write.
        signal(SIGXFSZ, SIG_DFL);
        gf_saveLearnedApf();
        // Reached only if the save was not killed. _exit leaves without running the test's
        // clean-up in the child, and the 0 makes the WIFSIGNALED check fail.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(test::readFile(learnedEddf), before);
    // What the killed save left beside it is no learned file: the reading
    // passes it over, and the next save writes the file whole.
    ASSERT_TRUE(gf_saveLearnedApf());
    EXPECT_EQ(saved(learnedEddf).select_nodes("/parkpositions/parkpos/opt").size(), 3001u);
}

} // namespace
} // namespace apv
