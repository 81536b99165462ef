// The livery search around the readers: folders and their priorities, the
// automatic package search, errors, the reports and the steps after the walks.
#include "scan_fixture.h"

#include "airportscan/unprivileged.h"

#include "foundation/errors.h"
#include "liveries/livery_catalogue.h"
#include "liveries/livery_state.h"
#include "liveries/livery_search.h"
#include "liveries/livery_walk.h"
#include "liveries/scan_reports.h"
#include "liveries/scan_steps.h"
#include "shell/exit_request.h"
#include "shell/main_window.h"

#include <atomic>
#include <set>
#include <chrono>
#include <thread>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

// Builds small livery folders below dir and runs the whole search over them, or single walks where
// a test needs the state before the final steps. Saved scans hold no priorities, so tests of
// priorities go through walkedPriorities.
class SearchTest : public ScanTest {
protected:
    // A folder whose one aircraft.cfg gives one DLH A320 livery of this title.
    std::string liveryFolder(const std::string& name, const std::string& title)
    {
        // The file lies one level down in Model, so a livery is found only if the walk descends.
        writeCfg(dir / name / "Model" / "aircraft.cfg",
                 {"[GENERAL]", "icao_type_designator = A320", "[FLTSIM.0]", "title = " + title, "icao_airline = DLH"});
        return gf_pathText(dir / name);
    }
    // Takes the folders by value because gf_searchLiveries wants a modifiable vector: an automatic
    // scan adds the folders it finds. The text "no error" keeps a normal return apart from an
    // exception.
    std::string searchError(bool automatic, std::vector<std::string> folders)
    {
        try {
            gf_searchLiveries(true, automatic, false, folders);
        } catch (const UserErrorException& e) {
            return e.what();
        }
        return "no error";
    }
    // The title's priority in walks of these folders.
    static int priorityOf(const std::vector<std::string>& folders, const std::string& title)
    {
        const std::map<std::string, int> priorities = walkedPriorities(folders);
        const auto found = priorities.find(title);
        // -1 cannot be mistaken for a priority, as the folders are numbered from 1.
        return found == priorities.end() ? -1 : found->second;
    }
};

// The missing folder is inserted after f03 and uses up no number, so f04 still gets 5. From f09 on
// the number stays at 10, which f10 and f11 share.
TEST_F(SearchTest, TwelveFoldersGetPrioritiesUpToTenAndAMissingOneNone)
{
    std::vector<std::string> folders;
    for (int i = 0; i < 12; ++i) {
        folders.push_back(liveryFolder(fmt::format("f{:02}", i), fmt::format("Livery {:02}", i)));
        if (i == 3)
            folders.push_back(gf_pathText(dir / "missing"));
    }
    ASSERT_TRUE(gf_searchLiveries(true, false, false, folders));
    EXPECT_TRUE(logHas("12 in total\r\n"));
    const std::map<std::string, int> priorities = walkedPriorities(folders);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(priorities.at(fmt::format("Livery {:02}", i)), std::min(i + 1, 10)) << i;
}

TEST_F(SearchTest, FolderGivenTwiceAddsNothingTheSecondTime)
{
    const std::string folder = liveryFolder("once", "Only Once");
    std::vector<std::string> folders = {folder, folder};
    ASSERT_TRUE(gf_searchLiveries(true, false, false, folders));
    EXPECT_EQ(savedScan().size(), 1u);
    // The second walk meets a title that is already claimed and therefore counts 0.
    EXPECT_TRUE(logHas("1 liverie found in " + folder + "\r\n0 liverie found in " + folder + "\r\n"));
}

TEST_F(SearchTest, ScanWithoutLiveriesIsError53AndLeavesNoSavedScan)
{
    fs::create_directories(dir / "empty");
    // A saved scan from before must be gone after a failed search, or a later start could read it
    // as if it were current.
    writeFile(liveriesScannedFile, "<liveries/>");
    // Faulty on purpose, so that the walk has something to report and the emptied report lists
    // below mean something.
    writeCfg(dir / "empty" / "Bad" / "aircraft.cfg", {"[fltsim.1]"});
    // A value that cannot come from this scan, so that 0 proves the counter was reset.
    mainWindow.liveryCount = 77;
    EXPECT_EQ(searchError(false, {gf_pathText(dir / "empty")}), "53: no liveries found");
    EXPECT_EQ(mainWindow.liveryCount.load(), 0);
    EXPECT_FALSE(fs::exists(liveriesScannedFile));
    EXPECT_TRUE(invalidCfgLines.empty()) << "the reports are emptied";
    EXPECT_TRUE(logHas("No liveries found in " + gf_pathText(dir / "empty") + "\r\n"));
}

TEST_F(SearchTest, AutomaticScanWithoutACommunityFolderIsError53)
{
    // Creates the packages folder without a Community folder in it; the automatic search logs that
    // and goes on to the ordinary error 53.
    fs::create_directories(packages());
    EXPECT_EQ(searchError(true, {}), "53: no liveries found");
    EXPECT_TRUE(logHas(gf_pathText(community()) + " does not exist, skipped!\r\n"));
}

TEST_F(SearchTest, AutomaticScanWithoutAnInstallPathSearchesNothing)
{
    // With an empty install path no Community path is even formed, so the log must not mention
    // one.
    msfsInstallPathPar.assign("");
    std::vector<std::string> folders;
    EXPECT_EQ(searchError(true, folders), "53: no liveries found");
    EXPECT_FALSE(logHas("Community"));
}

TEST_F(SearchTest, AutomaticScanWithoutTrafficPackagesWalksTheWholeCommunityFolder)
{
    // The package name matches none of the known traffic packages, which makes the search fall
    // back to the Community folder as a whole.
    writeCfg(community() / "my-liveries" / "A320" / "aircraft.cfg",
             {"icao_type_designator = A320", "[FLTSIM.0]", "title = Mine", "icao_airline = DLH"});
    std::vector<std::string> folders;
    ASSERT_TRUE(gf_searchLiveries(true, true, false, folders));
    // The search hands the folder it chose back through the caller's vector, and the next check
    // walks exactly that one.
    EXPECT_EQ(folders, std::vector<std::string>{gf_pathText(community())});
    EXPECT_TRUE(logHas("Automatic scan found folder: \"" + gf_pathText(community()) + "\"\r\n"));
    EXPECT_EQ(priorityOf(folders, "Mine"), 1);
}

TEST_F(SearchTest, TrafficPackagesByName)
{
    // The names probe the matching: a _CVT_ ending rules out the AIG package but not the FSLTL
    // one, and a suffix such as -v2 does no harm. A name that contains two package names is found
    // twice, once for each.
    for (const char* name : {"aig-aitraffic-oci-beta_CVT_", "fsltl-traffic-base_CVT_", "aig-aitraffic-oci",
                             "justflight-aircraft-traffic-fleet-v2", "aig-aitraffic-oci-beta-fsltl-traffic-base",
                             "other-package"})
        fs::create_directories(dir / "Community" / name);
    writeFile(dir / "Community" / "aig-aitraffic-oci.txt", "a file matches as well");
    std::vector<std::string> found;
    lf_findTrafficPackages(dir / "Community", found);
    const auto at = [&](const char* name) { return gf_pathText(dir / "Community" / name); };
    // The expected list is in alphabetical order, with the doubled name side by side.
    EXPECT_EQ(found, (std::vector<std::string>{at("aig-aitraffic-oci"), at("aig-aitraffic-oci-beta-fsltl-traffic-base"),
                                               at("aig-aitraffic-oci-beta-fsltl-traffic-base"),
                                               at("aig-aitraffic-oci.txt"), at("fsltl-traffic-base_CVT_"),
                                               at("justflight-aircraft-traffic-fleet-v2")}));
    // The function lets the file system error through, so a caller has to make sure that the
    // folder exists.
    EXPECT_THROW(lf_findTrafficPackages(dir / "nowhere", found), fs::filesystem_error);
}

TEST_F(SearchTest, StopRequestBeforeTheWalksSavesNothing)
{
    std::vector<std::string> folders = {liveryFolder("a", "A"), liveryFolder("b", "B")};
    exitRequested = true;
    // A stopped search returns true and throws no error 53, although it found nothing.
    EXPECT_TRUE(gf_searchLiveries(true, false, false, folders));
    EXPECT_TRUE(airlineIndex.empty());
    EXPECT_FALSE(liveryIndexesBuilt);
    EXPECT_FALSE(fs::exists(liveriesScannedFile));
    // Matches both "Errors:" and "No errors", so neither heading of the report summary may have
    // been logged.
    EXPECT_FALSE(logHas("rrors"));
    // The flag is global and would stop the scans of later tests if left set.
    exitRequested = false;
}

// A stop asked between folders: the next folder gets its number but no walk.
TEST_F(SearchTest, AStopBetweenFoldersWalksNoMore)
{
    const std::string first = liveryFolder("first", "First");
    const std::string second = liveryFolder("second", "Second");
    ScanCounters counters;
    lf_searchLiveryFolder(counters, first);
    // Set between two direct calls, which makes the moment of the stop exact without any threads.
    exitRequested = true;
    lf_searchLiveryFolder(counters, second);
    exitRequested = false;
    std::vector<std::string> titles;
    for (const LiveryData& l : scannedLiveries)
        titles.push_back(l.title);
    EXPECT_EQ(titles, std::vector<std::string>{"First"});
    // The number is taken before the stop is noticed, so the counter reaches 2 although only one
    // folder was walked.
    EXPECT_EQ(counters.priority, 2);
    EXPECT_FALSE(logHas("found in " + second));
}

// A scan stopped after its walks leaves the titles it claimed and its report
// lines; the restart that follows in the same process scans from nothing.
TEST_F(SearchTest, ScanAfterAStoppedOneFindsTheSameTitles)
{
    std::vector<std::string> folders = {liveryFolder("a", "A"), liveryFolder("b", "B")};
    // The first section is numbered 1 and not 0, which gives one "non-consecutive" report line
    // that a second scan could double.
    writeCfg(dir / "b" / "Bad" / "aircraft.cfg", {"icao_type_designator = A320", "[FLTSIM.1]"});
    ScanCounters counters;
    // Walks without the steps that follow them, which leaves the same state as a scan stopped at
    // that point.
    for (const std::string& folder : folders)
        lf_searchLiveryFolder(counters, folder);
    ASSERT_EQ(scannedLiveries.size(), 2u);
    exitRequested = true;
    EXPECT_TRUE(gf_searchLiveries(true, false, false, folders));
    exitRequested = false;
    ASSERT_TRUE(gf_searchLiveries(true, false, false, folders));
    std::vector<std::string> titles;
    for (const LiveryData& l : savedScan())
        titles.push_back(l.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "B"}));
    // Titles still claimed from the stopped scan would be logged as existing already and would be
    // missing from the new result.
    EXPECT_FALSE(logHas("already exists"));
    const std::string report = readFile(invalidAircraftCfgReportFile);
    // The first and the last occurrence being the same means at most one; the next check rules out
    // none.
    EXPECT_EQ(report.find("non-consecutive"), report.rfind("non-consecutive")) << report;
    EXPECT_NE(report.find("non-consecutive"), std::string::npos) << report;
}

// The skip texts are looked for below the walked folder: a working folder
// named like an airport is walked whole, an inibuilds folder in it is not.
TEST_F(SearchTest, SkipTextsCountOnlyBelowTheWalkedFolder)
{
    // The root's name contains "airport" and is walked all the same, because the skip texts are
    // compared with the part of the path below it.
    const fs::path root = dir / "apva-demo-airport";
    writeCfg(root / "aircraft.cfg",
             {"icao_type_designator = A320", "[FLTSIM.0]", "title = Direct", "icao_airline = DLH"});
    writeCfg(root / "Model" / "aircraft.cfg",
             {"icao_type_designator = A320", "[FLTSIM.0]", "title = Below", "icao_airline = DLH"});
    writeCfg(root / "inibuilds-a320" / "aircraft.cfg",
             {"icao_type_designator = A320", "[FLTSIM.0]", "title = Skipped", "icao_airline = DLH"});
    // The file name matches in any case but must match whole, so Aircraft.CFG is read and
    // aircraft.cfg.bak is not. The one incomplete-section line is the proof for the first, as its
    // livery lacks an airline and is not listed.
    writeCfg(dir / "plain" / "Aircraft.CFG", {"icao_type_designator = A320", "[FLTSIM.0]", "title = Upper"});
    writeCfg(dir / "plain" / "aircraft.cfg.bak", {"icao_type_designator = A320", "[FLTSIM.0]", "title = Backup"});
    lf_walkLiveryFolder(1, root);
    lf_walkLiveryFolder(2, dir / "plain");
    std::set<std::string> titles;
    for (const LiveryData& l : scannedLiveries)
        titles.insert(l.title);
    EXPECT_EQ(titles, (std::set<std::string>{"Direct", "Below"})) << "Upper is a Large A320 without airline";
    EXPECT_EQ(incompleteSectionLines.size(), 1u) << "Aircraft.CFG was read";
    // Files are read in tasks; the walk must not return before the last one has ended, or the
    // lists would still be changing.
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

// A folder path of 250 characters or more is examined but not descended into.
TEST_F(SearchTest, ALongFolderPathIsNotDescendedInto)
{
    const std::string base = gf_pathText(dir / "long");
    // Fills the path up to 249 characters: with a base of 60, 60 + 1 for the separator + 188. The
    // sibling with one more "x" has 250 and is the first length not entered. The base must be
    // shorter than 248 characters, or the subtraction wraps round.
    const std::string name(249 - base.size() - 1, 'n');
    writeCfg(dir / "long" / name / "aircraft.cfg",
             {"icao_type_designator = A320", "[FLTSIM.0]", "title = Short enough", "icao_airline = DLH"});
    writeCfg(dir / "long" / (name + "x") / "aircraft.cfg",
             {"icao_type_designator = A320", "[FLTSIM.0]", "title = Too long", "icao_airline = DLH"});
    // Confirms the arithmetic before the walk, since at another length the test would no longer
    // sit on the limit.
    ASSERT_EQ(gf_pathText(dir / "long" / name).size(), 249u);
    lf_walkLiveryFolder(1, dir / "long");
    std::set<std::string> titles;
    for (const LiveryData& l : scannedLiveries)
        titles.insert(l.title);
    EXPECT_EQ(titles, (std::set<std::string>{"Short enough"}));
}

TEST_F(SearchTest, AnUnreadableFolderIsLoggedAndTheOthersAreKept)
{
    for (int i = 0; i < 6; ++i)
        liveryFolder(fmt::format("six/f{}", i), fmt::format("Six {}", i));
    const fs::path locked = dir / "six" / "f3";
    // Removes every permission, so listing the folder fails while its five siblings stay readable.
    fs::permissions(locked, fs::perms::none);
    // The superuser ignores permission bits, so the walk has to run without those rights for the
    // folder to be unreadable.
    asUnprivilegedUser([&] {
        gf_initScanTasks(2);
        lf_walkLiveryFolder(1, dir / "six");
        std::set<std::string> titles;
        for (const LiveryData& l : scannedLiveries)
            titles.insert(l.title);
        EXPECT_EQ(titles, (std::set<std::string>{"Six 0", "Six 1", "Six 2", "Six 4", "Six 5"}));
        EXPECT_TRUE(logHas("===> folder " + gf_pathText(locked) + " cannot be read, skipped: "));
        // The failing folder must not leave a task counted as running.
        EXPECT_EQ(scanTasksRunning.load(), 0);
    });
    // Given back so that the test folder can be deleted afterwards.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(SearchTest, IvaoModelSetsGoToTheirOwnReader)
{
    const fs::path model = dir / "IVAO_MTL" / "SimObjects" / "Airplanes" / "IVAO_A320";
    // The section names no type designator and no airline, and yet a DLH A320 is expected below:
    // the reader for these model sets does without those lines.
    writeCfg(model / "aircraft.cfg", {"[FLTSIM.0]", "title = A320 DLH", "texture = DLH"});
    lf_walkLiveryFolder(1, dir / "IVAO_MTL");
    EXPECT_TRUE(scannedLiveries.empty()) << "its textures are missing";
    // The one complaint is the texture folder named by the texture line, "texture." plus DLH, not
    // the absent airline or type.
    EXPECT_EQ(incompleteSectionLines, std::list<std::string>{gf_pathText(model / "texture.DLH") +
                                                             " [FLTSIM.0] does not exist"});
    // Clears what the first walk reported before the same folder is walked again.
    lf_clearScanReports();
    // An empty folder is enough; only its existence is asked for.
    fs::create_directory(model / "texture.DLH");
    lf_walkLiveryFolder(1, dir / "IVAO_MTL");
    ASSERT_EQ(scannedLiveries.size(), 1u);
    EXPECT_TRUE(scannedLiveries.front() == (LiveryData{"DLH", "A320", "A320 DLH", "", 1, false}));
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

TEST_F(SearchTest, ManyFilesWithOneTaskAtATime)
{
    for (int i = 0; i < 40; ++i)
        liveryFolder(fmt::format("many/m{:02}", i), fmt::format("Many {:02}", i));
    // With a single task allowed, 40 files have to wait for one another. A slot that is not given
    // back would show here as a hang or as missing liveries.
    gf_initScanTasks(1);
    lf_walkLiveryFolder(1, dir / "many");
    EXPECT_EQ(scannedLiveries.size(), 40u);
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

TEST_F(ScanTest, ReportsWithoutFaultsWriteNoErrorFile)
{
    lf_writeReportFiles();
    // The errors folder is created only when there is something to write into it.
    EXPECT_FALSE(fs::exists(outputErrorsFolder));
    EXPECT_TRUE(logHas("\r\n\r\nNo errors\r\n\r\nInformation:\r\n"));
}

TEST_F(ScanTest, ReportCountsAndTheOrderOfTheirLines)
{
    // One airline line against two model lines shows both wordings of the summary, "code" and
    // "codes". The model lines are added in reverse order.
    lf_addInvalidAirlineLine("KLMX", dir / "b.cfg", "[fltsim.1]");
    lf_addInvalidModelLine("ZZ99", dir / "a.cfg");
    lf_addInvalidModelLine("AB12", dir / "a.cfg");
    lf_addFixLine("second added first");
    lf_addFixLine("first added second");
    lf_writeReportFiles();
    EXPECT_TRUE(logHas("\r\n\r\nErrors:\r\n1 invalid airline code, see output/errors/InvalidAirlineCodes.txt\r\n"
                       "2 invalid model codes, see output/errors/InvalidAircraftCodes.txt\r\n"
                       "2 code fixes, see output/errors/Fixes.txt\r\n\r\nInformation:\r\n"));
    EXPECT_EQ(fileLines(invalidAirlineCodesReportFile),
              std::vector<std::string>{"KLMX         in " + gf_pathText(dir / "b.cfg") + " [fltsim.1]"});
    // Sorted by code, although ZZ99 was added first; the fixes below keep the order in which they
    // were added.
    EXPECT_EQ(fileLines(invalidAircraftCodesReportFile),
              (std::vector<std::string>{"AB12             in " + gf_pathText(dir / "a.cfg"),
                                        "ZZ99             in " + gf_pathText(dir / "a.cfg")}));
    EXPECT_EQ(fileLines(fixesReportFile), (std::vector<std::string>{"second added first", "first added second"}));
}

TEST_F(ScanTest, PreviousReportFilesAreRemovedButTheConversions)
{
    fs::create_directories(outputErrorsFolder);
    // Covers files of different places: the conversions report survives although the errors folder
    // goes, so it lies outside that folder.
    for (const fs::path& file : {invalidAirlineCodesReportFile, fixesReportFile, liveriesScannedFile,
                                 noFltsimSectionReportFile, airlineModelConversionsReportFile})
        writeFile(file, "old\r\n");
    lf_removeReportFiles();
    EXPECT_FALSE(fs::exists(outputErrorsFolder));
    EXPECT_FALSE(fs::exists(liveriesScannedFile));
    EXPECT_FALSE(fs::exists(noFltsimSectionReportFile));
    EXPECT_TRUE(fs::exists(airlineModelConversionsReportFile));

    // A file the program does not know keeps the folder alive: known reports are removed by name,
    // and failing to remove the folder is logged, not thrown.
    fs::create_directories(outputErrorsFolder);
    writeFile(outputErrorsFolder / "mine.txt", "kept");
    lf_removeReportFiles();
    EXPECT_TRUE(fs::exists(outputErrorsFolder / "mine.txt"));
    EXPECT_TRUE(logHas("problems with removing previous files: "));
}

TEST_F(ScanTest, DataBaseRecordCorrectsTheLivery)
{
    // The third field is the operator. It is empty in the second record, so there the airline
    // applies.
    dbaseRecords = {{"G-EUPA", DbaseRecord{"BAW", "A320", "SHT", false}},
                    {"D-AIZB", DbaseRecord{"DLH", "A320", "", false}}};
    // The livery writes GEUPA without the hyphen and must still find the record G-EUPA.
    LiveryData byVariant{"BAW", "A320", "BA", "GEUPA", 1, false};
    lf_applyDbaseLiveData(byVariant);
    EXPECT_EQ(byVariant.airline, "SHT") << "the operator wins over an airline that agrees";
    LiveryData agreeing{"DLH", "A320", "LH", "D-AIZB", 1, false};
    lf_applyDbaseLiveData(agreeing);
    LiveryData unknown{"DLH", "A320", "LH2", "D-AIZZ", 1, false};
    lf_applyDbaseLiveData(unknown);
    // Only the changed livery leaves a line. The agreeing one and the one without a record add
    // nothing. The title is padded to 80 characters, which keeps the columns aligned.
    EXPECT_EQ(conversionLines, std::vector<std::string>{fmt::format("{:80} GEUPA airl BAW => SHT", "BA")});
}

TEST_F(ScanTest, PriorityDropKeepsTheBestFolderWhateverTheOrder)
{
    // Priority 2 comes before priority 1 on purpose: deciding from the liveries seen so far would
    // keep "second". The best number for DLH A320 is 1, so 2 and 3 go and both entries with 1
    // stay. DLH A321 is a group of its own whose best is 3, so it is kept.
    scannedLiveries = {{"DLH", "A320", "second", "", 2, false}, {"DLH", "A320", "first", "", 1, false},
                       {"DLH", "A320", "third", "", 3, false},  {"DLH", "A321", "other type", "", 3, false},
                       {"DLH", "A320", "first too", "", 1, false}};
    EXPECT_EQ(lf_dropLiveriesOnPriority(), 2u);
    std::vector<std::string> titles;
    for (const LiveryData& l : scannedLiveries)
        titles.push_back(l.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"first", "other type", "first too"}));
    // The dropped liveries are reported in list order, and their number equals the returned 2.
    EXPECT_EQ(skippedOnPriorityLines, (std::list<std::string>{"DLH A320 \"second\"", "DLH A320 \"third\""}));
}

} // namespace
} // namespace apv::test
