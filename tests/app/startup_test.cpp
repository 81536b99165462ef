// The start-up thread: the folder test, the scans and their settings, and the
// set-up's install path.
#include "window_fixture.h"

#include "shell/exit_request.h"
#include "app/run_thread.h"
#include "app/startup.h"
#include "foundation/errors.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "airportscan/addon_scan.h"
#include "liveries/livery_catalogue.h"
#include "liveries/livery_state.h"
#include "refdata/dbase.h"
#include "refdata/download.h"
#include "refdata/livery_queries.h"
#include "support/kept_environment.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

// A saved scan as a scan writes it.
constexpr const char* savedScan = R"(<?xml version="1.0"?>
<meta>
	<info name="author" value="APVA" />
	<info name="version" value="10.8.2" />
</meta>
<liveries>
	<liv airl="DLH" type="A320" title="AIG A320 Lufthansa" atcid="D-AIZA" />
</liveries>
)";

// Calls the start-up steps directly on the test's own thread. Where a step runs alone, the test
// has to create the folders that an earlier step would have made.
class StartupTest : public MainWindowTest {
    // The download server the tests point away and the walk's own mark.
    Kept<std::string> keptDownloadBaseUrl_{downloadBaseUrl};
    Kept<bool> keptWalkComplete_{addonScanWalkComplete};

protected:
    // The indexes a scan built stay out of the next test, as the scans' own
    // tests leave them.
    void TearDown() override
    {
        gf_clearLiveryIndexes();
        MainWindowTest::TearDown();
    }


    // Reads the setting back from the file, apart from the parameter in memory. The probe starts
    // at false, so the tests that expect a stored false save true first.
    bool storedBool(const char* key)
    {
        pugi::xml_document doc;
        doc.load_file(gf_parametersXmlPath().c_str());
        BoolParameter probe(key, false);
        probe.read(doc);
        return probe.value;
    }
    std::string errorText()
    {
        std::lock_guard lock(mainWindow.messageMutex);
        return mainWindow.errorText;
    }
    // A livery folder with one installed AI aircraft, which the data base knows.
    fs::path liveryFolder()
    {
        validTypes.insert("C172");
        icaoAirlines.insert("PVT");
        const fs::path folder = dir / "liveries" / "SimObjects" / "Airplanes" / "C172";
        // copy_file does not create folders and fails when the target exists, so the folders come
        // first and a test can call this once. The result is the top folder, as it is entered in
        // lfolder3, not the aircraft's own.
        fs::create_directories(folder);
        fs::copy_file(fs::path(APVA_SOURCE_DIR) /
                          "data/community/aig-aitraffic-oci-beta/SimObjects/Airplanes/AIG_C172/aircraft.cfg",
                      folder / "aircraft.cfg");
        return dir / "liveries";
    }
    // Searches the whole log so far, so a line written by an earlier round of a loop counts as
    // well.
    bool logHas(const std::string& text) { return logText().find(text) != std::string::npos; }
};

TEST_F(StartupTest, WithoutTheDocsFolderTheRunDoesNotStart)
{
    writeFile(dir / "docs", "a file, not the folder");
    // The error does not leave this call: it is caught inside and shown as the window's error
    // text, and no thread is left counted as running.
    lf_startUpAPVA();
    EXPECT_EQ(errorText(), "41: APVA must be run from the APVA folder!");
    EXPECT_FALSE(exitRequested) << "a user error only shows";
    EXPECT_EQ(runningThreads.load(), 0);
    EXPECT_FALSE(gf_startUpThreadRunning());
}

TEST_F(StartupTest, ManualScanWithoutFoldersIsRefused)
{
    ligAutomaticPar.value = false;
    try {
        lf_scanLiveries(true);
        ADD_FAILURE() << "scanned without folders";
    } catch (const UserErrorException& e) {
        EXPECT_STREQ(e.what(), "48: Set lfolder parameter(-s) to your liveries first, see Manual 5.1 (or check "
                               "Liveries automatic)");
    }
}

TEST_F(StartupTest, FinishedScanSwitchesItselfOffButOneCutShortDoesNot)
{
    ligAutomaticPar.value = false;
    lfolder3Par.assign(liveryFolder().string());
    fs::create_directory(outputFolder);
    // The closed run goes first and must leave the setting on, in memory and in the file, so that
    // the next start can scan again. The second round finishes and switches it off in both. Hence
    // the checks expect the value of closed, and the loop leaves exitRequested at false.
    for (bool closed : {true, false}) {
        exitRequested = closed;
        scanLiveriesPar.value = true;
        scanLiveriesPar.save();
        lf_scanLiveries(true);
        EXPECT_EQ(scanLiveriesPar.value, closed) << "closed during the scan: " << closed;
        EXPECT_EQ(storedBool("SCAN_LIVERIES"), closed) << "closed during the scan: " << closed;
    }
    EXPECT_TRUE(fs::exists(liveriesScannedFile));
    EXPECT_TRUE(logHas("++++++++++++++++++++++++ liveries scan manual starts"));
    EXPECT_TRUE(logHas("-------------------------- liveries scan ends"));
}

// The indexes of this program run are built by its first start-up; a restart
// keeps them (and the catalogue they point into) until the window asks for
// a new build.
TEST_F(StartupTest, TheLiveryIndexesAreBuiltOncePerProgramRun)
{
    downloadBaseUrl = "http://127.0.0.1:1/"; // no AIG file to fetch
    ligAutomaticPar.value = false;
    lfolder3Par.assign(liveryFolder().string());
    fs::create_directory(outputFolder);
    lf_scanLiveries(true);
    const std::int64_t installed = mainWindow.liveryCount.load();
    // ASSERT stops the test here, since the later checks mean nothing without at least one indexed
    // livery.
    ASSERT_GT(installed, 0);
    EXPECT_TRUE(liveryIndexesBuilt);
    EXPECT_TRUE(gf_modelHasLivery("C172"));

    // The restart loads a saved scan that holds another livery.
    writeFile(liveriesScannedFile, "<liveries><liv airl=\"DLH\" type=\"A320\" title=\"Other\" atcid=\"\"/></liveries>");
    // The argument false loads the saved file instead of scanning. That file now names an A320,
    // yet the indexes keep the C172, because liveryIndexesBuilt is still true and the build is
    // skipped.
    lf_scanLiveries(false);
    EXPECT_TRUE(gf_modelHasLivery("C172"));
    EXPECT_FALSE(gf_modelHasLivery("A320"));
    EXPECT_EQ(mainWindow.liveryCount.load(), installed);
    EXPECT_TRUE(logHas("Processing scanned liveries skipped; already done in previous start-up"));

    // Clearing the flag is how a new build is asked for. The rebuilt indexes replace the old ones
    // rather than adding to them, so the C172 is gone.
    liveryIndexesBuilt = false;
    lf_scanLiveries(false);
    EXPECT_FALSE(gf_modelHasLivery("C172"));
    EXPECT_TRUE(gf_modelHasLivery("A320"));
}

TEST_F(StartupTest, AirportScanCutShortStaysOn)
{
    fs::create_directories(myThirdpartyFolder);
    fs::create_directories(mySimaddonFolder);
    for (bool closed : {true, false}) {
        exitRequested = closed;
        // Switching the setting on and saving it gives both rounds the same start, so the end
        // value depends on closed alone.
        scanAirportsPar.value = true;
        scanAirportsPar.save();
        lf_scanAirports();
        EXPECT_EQ(scanAirportsPar.value, closed) << "closed during the scan: " << closed;
        EXPECT_EQ(storedBool("SCAN_AIRPORTS"), closed) << "closed during the scan: " << closed;
    }
    EXPECT_TRUE(logHas("++++++++++++++++++++++++ airports scan starts"));
}

TEST_F(StartupTest, AirportScanEmptiesTheFoldersItWritesAnew)
{
    fs::create_directories(myThirdpartyFolder);
    fs::create_directories(mySimaddonFolder);
    // Both files are written again in each round, since the scan removes LOWW.xml in either
    // edition. EDDF.xml survives the first round, with msfs2020Par false, and is removed in the
    // second.
    for (bool edition2020 : {false, true}) {
        msfs2020Par.value = edition2020;
        writeFile(myThirdpartyFolder / "LOWW.xml", "<parking/>");
        writeFile(mySimaddonFolder / "EDDF.xml", "<parking/>");
        lf_scanAirports();
        EXPECT_FALSE(fs::exists(myThirdpartyFolder / "LOWW.xml")) << "2020 edition: " << edition2020;
        // The 2024 edition's simaddon files came with its data package.
        EXPECT_EQ(fs::exists(mySimaddonFolder / "EDDF.xml"), !edition2020) << "2020 edition: " << edition2020;
    }
}

TEST_F(StartupTest, GoneScanFileAsksForANewScan)
{
    scanLiveriesPar.value = false;
    scanLiveriesPar.save();
    lf_rescanWhenScanGone();
    EXPECT_TRUE(scanLiveriesPar.value);
    EXPECT_TRUE(storedBool("SCAN_LIVERIES"));
    EXPECT_TRUE(logHas("File output/LiveriesScanned.xml is gone, rescan liveries\r\n"));

    // With the file in place the saved scan is loaded as before.
    fs::create_directory(outputFolder);
    writeFile(liveriesScannedFile, savedScan);
    scanLiveriesPar.value = false;
    scanLiveriesPar.save();
    lf_rescanWhenScanGone();
    EXPECT_FALSE(scanLiveriesPar.value);
    EXPECT_FALSE(fs::exists(liveriesScannedFile.string() + ".bad"));
}

// The saved scan is a cache: one that cannot be read is kept aside and the
// liveries are scanned again.
TEST_F(StartupTest, SpoiltScanFileIsKeptAsBadAndAsksForANewScan)
{
    const std::string whole(savedScan);
    // The texts fail for different reasons: no longer well-formed, not XML, without content, or
    // well-formed but without a livery. The folder case has no text and shows that something other
    // than a file is set aside too.
    const std::pair<const char*, std::string> cases[] = {
        {"cut off", whole.substr(0, whole.size() / 2)},
        {"garbled", "\x01\xff<<liv airl=\"DLH\" \x7f"},
        {"empty", ""},
        {"no livery", "<?xml version=\"1.0\"?><liveries></liveries>"},
        {"no liveries section", "<?xml version=\"1.0\"?><meta/>"},
        {"a folder", ""},
    };
    fs::create_directory(outputFolder);
    const fs::path bad = liveriesScannedFile.string() + ".bad";
    for (const auto& [name, text] : cases) {
        // The previous round's .bad has to go first, or its presence would prove nothing about
        // this round.
        fs::remove_all(bad);
        // Compared as string_view, since == on two const char pointers would compare addresses.
        if (std::string_view(name) == "a folder")
            fs::create_directories(liveriesScannedFile / "inside");
        else
            writeFile(liveriesScannedFile, text);
        scanLiveriesPar.value = false;
        scanLiveriesPar.save();
        lf_rescanWhenScanGone();
        EXPECT_TRUE(scanLiveriesPar.value) << name;
        EXPECT_TRUE(storedBool("SCAN_LIVERIES")) << name;
        EXPECT_FALSE(fs::exists(liveriesScannedFile)) << name;
        EXPECT_TRUE(fs::exists(bad)) << name;
        if (std::string_view(name) != "a folder") {
            EXPECT_EQ(readFile(bad), text) << name;
        }
        EXPECT_TRUE(logHas("\"output/LiveriesScanned.xml\" is spoilt (")) << name;
        // Taken after the last call into the program and released at the end of the round, so the
        // next lf_rescanWhenScanGone can use the mutex.
        std::lock_guard lock(mainWindow.messageMutex);
        EXPECT_EQ(mainWindow.messageText,
                  "File output/LiveriesScanned.xml is spoilt, kept as output/LiveriesScanned.xml.bad: rescan liveries")
            << name;
    }
    fs::remove_all(bad);
}

TEST_F(StartupTest, InstallPathComesFromTheEditionOrIsAskedFor)
{
    // No simulator settings anywhere.
    const KeptEnvironment keptFolders{"APVA_APPDATA", "APVA_LOCALAPPDATA"};
    ::setenv("APVA_APPDATA", (dir / "appdata").c_str(), 1);
    ::setenv("APVA_LOCALAPPDATA", (dir / "localappdata").c_str(), 1);
    // Both editions have a path and the two differ, so a mix-up shows: msfs2020Par decides which
    // one ends up in allInstallPathPar.
    msfs2020Par.value = true;
    msfsInstallPathPar.assign("/sims/2020");
    msfs2024InstallPathPar.assign("/sims/2024");
    lf_findInstallPath();
    EXPECT_EQ(allInstallPathPar.value(), "/sims/2020");
    msfs2020Par.value = false;
    lf_findInstallPath();
    EXPECT_EQ(allInstallPathPar.value(), "/sims/2024");

    // The 2024 edition is still selected, so its empty path leaves nothing to use. The 2020 path
    // is still set but is not taken as a substitute.
    msfs2024InstallPathPar.assign("");
    try {
        lf_findInstallPath();
        ADD_FAILURE() << "no install path and no error";
    } catch (const UserErrorException& e) {
        EXPECT_STREQ(e.what(),
                     "150: No install path detected, type full path to your Community folder above, and press Enter");
    }
}

} // namespace
} // namespace apv::test
