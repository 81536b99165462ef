// The scan as the start-up runs it: its folders by edition, the scan log,
// the walk's completeness and the SCAN_AIRPORTS setting after it.
#include "airportscan/addon_scan.h"
#include "app/startup.h"
#include "foundation/settings.h"
#include "refdata/airports.h"
#include "refdata/download.h"
#include "scan_fixture.h"
#include "shell/exit_request.h"
#include "support/bgl_builder.h"
#include "unprivileged.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace apv {
namespace {

namespace fs = std::filesystem;

// Sets up two simulators, each with an Official and a Community folder holding one airport, so
// that a test can tell from the results which folders were scanned.
class AddonScan : public test::ScanFolder {
protected:
    void SetUp() override
    {
        ScanFolder::SetUp();
        fs::create_directories(myThirdpartyFolder);
        fs::create_directories(mySimaddonFolder);
        // Nothing answers there: the offline-learning check of the TBLO step fails at once.
        downloadBaseUrl = "http://127.0.0.1:1/";
        msfsInstallPathPar.assign((dir / "sim").string());
        msfs2024InstallPathPar.assign((dir / "sim2024").string());
        for (const char* root : {"sim", "sim2024"})
            for (const char* folder : {"Official", "Community"})
                fs::create_directories(dir / root / folder);
        // Each folder has an airport code of its own, so a code in the log or in a stand file's
        // name points to one folder.
        place("sim/Official/asobo-airport-egll/egll.bgl", test::oneStandAirportBgl("EGLL"));
        place("sim/Community/pkg/kjfk.bgl", test::oneStandAirportBgl("KJFK"));
        place("sim2024/Community/pkg/eddf.bgl", test::oneStandAirportBgl("EDDF"));
        // The 2024 test counts on this one being there: LOWW is missing from its log because the
        // folder is not scanned, not because it is empty.
        place("sim2024/Official/pkg/loww.bgl", test::oneStandAirportBgl("LOWW"));
    }
    // Creates the parent folders first, since writing a file does not create them.
    void place(const fs::path& relative, const std::string& bytes) const
    {
        fs::create_directories((dir / relative).parent_path());
        test::writeFile(dir / relative, bytes);
    }
    std::vector<std::string> scanLogFile() const { return test::fileLines(airportsScanLogFile); }
    // Reads the setting back from the parameters file into a separate parameter, so that the test
    // sees what was saved and not the value in memory.
    static bool stored(const char* key)
    {
        pugi::xml_document doc;
        doc.load_file(gf_parametersXmlPath().c_str());
        BoolParameter probe(key, false);
        probe.read(doc);
        return probe.value;
    }
};

// The lists are compared in order, so Official must come before Community in both the folders and
// the log. The two airports also take different routes: EGLL's file name yields a publisher and
// its stands go to the simaddon folder, while KJFK has none and goes to the thirdparty folder.
TEST_F(AddonScan, The2020EditionScansOfficialThenCommunity)
{
    msfs2020Par.value = true;
    std::vector<std::string> folders;
    folders.reserve(10);
    EXPECT_TRUE(gf_scanAddonAirports(folders)) << "both airports get generated stand files";
    EXPECT_EQ(folders, (std::vector<std::string>{(dir / "sim/Official").string(), (dir / "sim/Community").string()}));
    // The whole log is compared, so an added, missing or reordered line fails the test.
    EXPECT_EQ(scanLogFile(),
              (std::vector<std::string>{"Scanning for addon airports in " + (dir / "sim/Official").string(),
                                        "\nTry find publisher in: " + (dir / "sim/Official/asobo-airport-egll/egll.bgl").string(),
                                        "from filename => publisher simaddon", "EGLL does not exist as simaddon",
                                        "Generated EGLL.xml: 1 position",
                                        "Scanning for addon airports in " + (dir / "sim/Community").string(),
                                        "\nTry find publisher in: " + (dir / "sim/Community/pkg/kjfk.bgl").string(),
                                        "===> No publisher found", "===> KJFK has 1 parkpos while archived one has 0",
                                        "Generated KJFK.xml: 1 position"}));
    EXPECT_TRUE(fs::exists(mySimaddonFolder / "EGLL.xml"));
    EXPECT_TRUE(fs::exists(myThirdpartyFolder / "KJFK.xml"));
    EXPECT_TRUE(logHas("output/info/AirportsScanLog.txt written\r\n"));
    EXPECT_TRUE(logHas("Airports scan successful\r\n"));
    EXPECT_TRUE(scanLines().empty());
    EXPECT_TRUE(addonScanWalkComplete);
}

TEST_F(AddonScan, The2024EditionScansCommunityOnly)
{
    msfs2020Par.value = false;
    std::vector<std::string> folders;
    gf_scanAddonAirports(folders);
    // The Official folder of this edition exists and holds an airport, so its absence here shows
    // that the edition decides and not a missing folder.
    EXPECT_EQ(folders, std::vector<std::string>{(dir / "sim2024/Community").string()});
    EXPECT_EQ(scanLogFile(),
              (std::vector<std::string>{"Scanning for addon airports in " + (dir / "sim2024/Community").string(),
                                        "\nTry find publisher in: " + (dir / "sim2024/Community/pkg/eddf.bgl").string(),
                                        "===> No publisher found", "===> EDDF has 1 parkpos while archived one has 0",
                                        "Generated EDDF.xml: 1 position"}));
}

TEST_F(AddonScan, APreviousScanLogAndTbloFolderGo)
{
    // Leftovers of an earlier run: a log line, a TBLO entry and a count that does not match it.
    // The scan has to clear all three.
    test::writeFile(airportsScanLogFile, "old line\r\n");
    fs::create_directories(tbloFolder);
    test::writeFile(tbloFolder / "EGLL.xml", "old entry");
    tbloEntryCount = 3;
    // With the simulator folder gone the scan has nothing to log, so any line found afterwards
    // could only be the old one.
    fs::remove_all(dir / "sim");
    std::vector<std::string> folders;
    gf_scanAddonAirports(folders);
    EXPECT_FALSE(fs::exists(tbloFolder));
    EXPECT_EQ(tbloEntryCount.load(), 0);
    EXPECT_EQ(scanLogFile(), std::vector<std::string>{});
    // A missing folder is skipped, which leaves the walk whole.
    EXPECT_TRUE(logHas((dir / "sim/Community").string() + " does not exist, skipped!"));
    EXPECT_TRUE(addonScanWalkComplete);
}

TEST_F(AddonScan, AFileInPlaceOfTheFolderIsSkipped)
{
    // The folder has to go first, because a file cannot be written under the name of an existing
    // folder.
    fs::remove_all(dir / "sim/Community");
    test::writeFile(dir / "sim/Community", "not a folder");
    std::vector<std::string> folders;
    gf_scanAddonAirports(folders);
    EXPECT_TRUE(logHas((dir / "sim/Community").string() + " is not a folder name, skipped!"));
    const std::vector<std::string> lines = scanLogFile();
    EXPECT_EQ(lines.front(), "Scanning for addon airports in " + (dir / "sim/Official").string())
        << "the Official folder is still scanned";
    // Exactly one such line: the skipped Community entry neither stops the Official scan nor makes
    // it run twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Generated EGLL.xml: 1 position"), 1);
}

TEST_F(AddonScan, AnExitLeavesTheScanIncompleteWithItsLogWritten)
{
    // Set before the scan starts, so the walk ends before the first airport. Both folders still
    // get their heading in the log, but no airport line follows.
    exitRequested = true;
    std::vector<std::string> folders;
    gf_scanAddonAirports(folders);
    EXPECT_FALSE(addonScanWalkComplete);
    EXPECT_EQ(scanLogFile(),
              (std::vector<std::string>{"Scanning for addon airports in " + (dir / "sim/Official").string(),
                                        "Scanning for addon airports in " + (dir / "sim/Community").string()}));
}

// Runs the scan twice, first with a folder that cannot be read and then with all readable, and
// expects the setting to change only after the second run.
TEST_F(AddonScan, TheSettingGoesOffOnlyAfterAWholeWalk)
{
    // No folder of the 2020 edition holds LOWW, so the scan cannot write this file again; if it is
    // gone at the end, the scan has emptied the folder.
    test::writeFile(myThirdpartyFolder / "LOWW.xml", "<parking/>");
    scanAirportsPar.value = true;
    // Saved as on, so that the later check of the file shows a real change and not a value that
    // was never stored.
    scanAirportsPar.save();
    fs::permissions(dir / "sim/Community", fs::perms::none);
    // Root may read a folder whatever its permissions, so the walk would not fail if the tests ran
    // as root.
    test::asUnprivilegedUser([&] {
        lf_scanAirports();
        EXPECT_TRUE(scanAirportsPar.value) << "a failed walk leaves the scan for the next start";
        EXPECT_FALSE(addonScanWalkComplete);
    }, dir.path());
    // Given back so that the second walk can read the folder.
    fs::permissions(dir / "sim/Community", fs::perms::owner_all);
    lf_scanAirports();
    // Checked in memory and in the file: a setting turned off only in memory would bring the scan
    // back at the next start.
    EXPECT_FALSE(scanAirportsPar.value);
    EXPECT_FALSE(stored("SCAN_AIRPORTS"));
    EXPECT_FALSE(fs::exists(myThirdpartyFolder / "LOWW.xml")) << "the scan writes the folder anew";
    EXPECT_TRUE(fs::exists(myThirdpartyFolder / "KJFK.xml"));
    EXPECT_TRUE(airportNames.empty());
}

} // namespace
} // namespace apv
