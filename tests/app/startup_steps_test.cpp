// The start-up's own steps on files and settings: the folder test, the install
// path, the data folders with the old 2024 learnt files, and the revisit hold.
#include "shell/exit_request.h"
#include "app/lifecycle_sleep.h"
#include "shell/main_window.h"
#include "app/startup_steps.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "app/kept_run_state.h"
#include "support/kept_main_window.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <filesystem>
#include <vector>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

class StartupStepsTest : public ::testing::Test {
    // The hold shows its time and sleeps through the test's own clock.
    KeptMainWindow keptMainWindow_;
    KeptRunState keptRunState_;

protected:
    void SetUp() override
    {
        gf_useParametersXmlPath((dir / "parameters.xml").string());
        gf_openLog();
    }
    void TearDown() override { gf_closeLog(); }

    // Parses the file anew on each call, so it sees what was saved and not the value in memory.
    // "<no file>" marks a file that cannot be loaded.
    std::string storedText(const std::string& key)
    {
        pugi::xml_document doc;
        if (!doc.load_file(gf_parametersXmlPath().c_str()))
            return "<no file>";
        StringParameter probe(key, "<missing>");
        probe.read(doc);
        return probe.value();
    }

    // Outlives TearDown, so the log is closed before the folder goes.
    TempDir dir;
};

TEST_F(StartupStepsTest, DocsMustBeAFolder)
{
    EXPECT_EQ(lf_mustRunFromFolderText(), "APVA must be run from the APVA folder!");
    struct Case {
        const char* name;
        void (*make)();
        bool accepted;
    };
    // The order matters: the file made by the second case is still there when the third removes it
    // and puts a folder in its place.
    const Case cases[] = {
        {"missing", [] {}, false},
        {"plain file", [] { writeFile(docsFolder, "not a folder"); }, false},
        {"folder", [] { fs::remove(docsFolder); fs::create_directory(docsFolder); }, true},
    };
    for (const auto& c : cases) {
        c.make();
        if (c.accepted) {
            EXPECT_NO_THROW(lf_checkDocsFolder()) << c.name;
            continue;
        }
        try {
            lf_checkDocsFolder();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const UserErrorException& e) {
            EXPECT_STREQ(e.what(), "41: APVA must be run from the APVA folder!") << c.name;
        }
    }
}

TEST_F(StartupStepsTest, OnlyALastCommunityComponentIsDropped)
{
    struct Case {
        const char* value;
        const char* expected;
    };
    // The component must be the last one, whole and spelt with a capital C, after either kind of
    // separator. "\Community" stays as it is, because nothing would be left before the separator.
    const Case cases[] = {
        {"D:\\Sim\\Community", "D:\\Sim"},
        {"/home/pilot/sim/Community", "/home/pilot/sim"},
        {"C:\\Community\\Sim\\Community", "C:\\Community\\Sim"},
        {"D:\\Community\\Sim", "D:\\Community\\Sim"},
        {"D:\\SimCommunity", "D:\\SimCommunity"},
        {"D:\\Sim\\community", "D:\\Sim\\community"},
        {"\\Community", "\\Community"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The file is primed with "untouched", and the value under test is then assigned in memory
        // alone. A call that changes nothing must not save, so the file still reads "untouched";
        // after a change it holds the shortened path.
        msfsInstallPathPar.assign("untouched");
        msfsInstallPathPar.save();
        msfsInstallPathPar.assign(c.value);
        lf_dropCommunitySuffix(msfsInstallPathPar);
        EXPECT_EQ(msfsInstallPathPar.value(), c.expected) << c.value;
        const bool changed = std::string(c.value) != c.expected;
        EXPECT_EQ(storedText("MSFS_INSTALL_PATH"), changed ? c.expected : "untouched") << c.value;
    }
}

TEST_F(StartupStepsTest, DataFoldersAreMadeAndOld2024FilesMoved)
{
    fs::create_directories(learned2024ThirdpartyFolder / "Publisher");
    fs::create_directories(learned2024StockFolder);
    fs::create_directories(learnedThirdpartyFolder / "Publisher");
    fs::create_directories(mySimaddon2024Folder / "inner");
    writeFile(mySimaddon2024Folder / "inner" / "X.xml", "old");
    // Both folders hold an EGLL.xml for the same publisher, so the move has to overwrite: the 2024
    // text must win.
    writeFile(learned2024ThirdpartyFolder / "Publisher" / "EGLL.xml", "new EGLL");
    writeFile(learnedThirdpartyFolder / "Publisher" / "EGLL.xml", "old EGLL");
    // A file directly under the third-party folder belongs to no publisher. It is not moved, and
    // it goes when the 2024 folder is deleted.
    writeFile(learned2024ThirdpartyFolder / "loose.xml", "not in a publisher folder");
    writeFile(learned2024StockFolder / "EDDF.xml", "stock EDDF");

    lf_createDataFolders();

    for (const fs::path& folder : {outputFolder, outputInfoFolder, outputErrorsFolder, airportsFolder, learnedFolder,
                                   learnedStockFolder, learnedSimaddonFolder, learnedThirdpartyFolder,
                                   mySimaddonFolder, myThirdpartyFolder})
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(readFile(learnedThirdpartyFolder / "Publisher" / "EGLL.xml"), "new EGLL");
    EXPECT_EQ(readFile(learnedStockFolder / "EDDF.xml"), "stock EDDF");
    EXPECT_FALSE(fs::exists(learnedThirdpartyFolder / "loose.xml"));
    EXPECT_FALSE(fs::exists(learned2024Folder));
    EXPECT_FALSE(fs::exists(mySimaddon2024Folder));

    // A second start finds everything in place and changes nothing.
    EXPECT_NO_THROW(lf_createDataFolders());
    EXPECT_EQ(readFile(learnedThirdpartyFolder / "Publisher" / "EGLL.xml"), "new EGLL");
}

TEST_F(StartupStepsTest, DataFolderInTheWayOfACreationFails)
{
    // A folder that already exists is accepted, but a plain file under a folder's name is not, and
    // the error must reach the caller as filesystem_error.
    fs::create_directory(airportsFolder);
    writeFile(mySimaddonFolder, "a file where the folder belongs");
    try {
        lf_createDataFolders();
        ADD_FAILURE() << "no error";
    } catch (const fs::filesystem_error& e) {
        EXPECT_NE(std::string(e.what()).find("create_directory"), std::string::npos) << e.what();
    }
}

TEST(RevisitHoldTest, WaitsAtMostTwoSeconds)
{
    const std::int64_t now = 1'800'000'000;
    struct Case {
        std::int64_t lastVisit;
        int hold;
    };
    // The hold is 2 minus the seconds since the last visit, kept within 0 to 2: one second ago
    // gives 1, 3600 seconds ago gives 0, and 60 seconds ahead gives 62, cut to 2. The last case
    // reaches 2,200,000,000, past the range of a signed 32-bit number.
    const Case cases[] = {
        {0, 0},          // never visited
        {now - 3600, 0},
        {now - 2, 0},
        {now - 1, 1},
        {now, 2},
        {now + 60, 2},   // a visit stamped in the future does not hold the start for a minute
        {now + 400'000'000, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lf_revisitHoldSeconds(now, c.lastVisit), c.hold) << c.lastVisit - now;
}

std::vector<std::chrono::milliseconds> sleeps;
// Takes the place of the real sleep, so the hold runs without waiting and its pauses can be
// counted afterwards.
void lf_recordSleep(std::chrono::milliseconds pause)
{
    sleeps.push_back(pause);
    if (sleeps.size() == 3)
        exitRequested = true; // the user closes during the hold
}

TEST_F(StartupStepsTest, HoldShowsItsTimeAndStopsOnAClose)
{
    lifecycleSleep = lf_recordSleep;
    lf_holdBeforeRevisit(2);
    // With pauses of at most 100 ms, a full hold of 2 seconds takes 20 or more of them. Ending
    // after 3 shows that exitRequested is looked at between pauses, so a close does not have to
    // wait for the whole hold.
    EXPECT_EQ(sleeps.size(), 3u);
    for (auto pause : sleeps)
        EXPECT_LE(pause.count(), 100);
    EXPECT_NE(readFile(dir / "Log.txt").find("Holding for 2 seconds... (RT API cannnot be revisited within 2 seconds)"),
              std::string::npos);

    sleeps.clear();
    lf_holdBeforeRevisit(0);
    EXPECT_TRUE(sleeps.empty());
}

} // namespace
} // namespace apv::test
