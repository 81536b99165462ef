// The scan of the hand-made Community folder: the livery list, the types and
// every report line its packages cause.
#include "scan_fixture.h"

#include "liveries/livery_data.h"
#include "liveries/livery_search.h"
#include "shell/main_window.h"

#include <algorithm>
#include <map>
#include <set>

namespace apv {

// Runs gf_searchLiveries over the fixture's package folders and compares the saved livery list,
// the report files and the log with hand-written expectations. Each test installs the fixture
// first, directly or through scan(), and reads the results only after the search has returned. The
// folder list passes through the search and is used again to look up priorities by title. The
// table of the plain automatic scan also gives the prioritized scan its expected size. Liveries
// print as readable text when a comparison fails, by a function in the namespace of LiveryData
// where googletest looks for it.
inline void PrintTo(const LiveryData& l, std::ostream* os)
{
    *os << l.airline << ' ' << l.type << " \"" << l.title << "\" " << l.atcId << " p" << l.priority
        << (l.cargo ? " cargo" : "");
}

namespace test {
namespace {

namespace fs = std::filesystem;

// Both prefixes end in a slash, so a model folder can be appended directly, as in aig +
// "AIG_A388".
const std::string aig = "aig-aitraffic-oci-beta/SimObjects/Airplanes/";
const std::string fsltl = "fsltl-traffic-base/SimObjects/Airplanes/";

// One livery the scan should install, named for what it shows.
struct LiveryRow {
    std::string name;
    // The rows fill the fields in the order airline, type, title, registration, priority, cargo.
    // An empty registration means that the scan should have dropped it or found none.
    LiveryData livery;
};

// In the sorted order: airline, type, then the liveries without a registration first.
const std::vector<LiveryRow> automaticScan = {
    {"atcIdWithWildCardIsDropped", {"BAW", "A320", "AIG A320 Wildcard", "", 1, false}},
    {"twoAirlinesShareOneTitle", {"BAW", "A320", "AIG A320 British Airways and Lufthansa", "G-EUPA", 1, false}},
    {"airlineBeforeGenericKeepsTheRegistration",
     {"BAW", "A320", "AIG A320 Generic and British Airways", "G-EUPC", 1, false}},
    {"correctedModelType", {"BAW", "B77W", "AIG B77W British Airways", "G-STBA", 1, false}},
    {"secondPackageGetsPriority2", {"DLH", "A20N", "FSLTL A20N Lufthansa", "D-AINA", 2, false}},
    {"quotedAtcIdFollowedByComment", {"DLH", "A320", "AIG A320 Lufthansa", "D-AIZA", 1, false}},
    {"sameTypeInTheSecondPackage", {"DLH", "A320", "FSLTL A320 Lufthansa", "D-AIZQ", 2, false}},
    {"secondCodeOfASharedTitle", {"DLH", "A320", "AIG A320 British Airways and Lufthansa", "G-EUPA", 1, false}},
    {"dbaseOperatorTypeAndCargo", {"EWG", "A20N", "AIG A320 Lufthansa Converted", "DAIZC", 1, true}},
    {"fourthLetterXDroppedTwoRegistrationsGiveNone", {"EZY", "A320", "AIG A320 easyJet Europe", "", 1, false}},
    {"cargoParkingIsCargo", {"FDX", "B77F", "AIG B77F FedEx", "", 1, true}},
    {"gateAndCargoParkingIsNoCargo", {"FDX", "B77F", "AIG B77F FedEx Gate", "", 1, false}},
    {"utf16FileLowerCaseAirline",
     {"KLM", "B738", "AIG B738 KLM \xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9", "PH-BXA", 1, false}},
    {"pvtFixOfTheDataBase", {"PVT", "B738", "AIG B738 Private Charter", "", 1, false}},
    {"utf8BomLightAircraftWithoutAirlineIsPrivate", {"PVT", "C172", "AIG C172 Private White", "D-EXAA", 1, false}},
    {"thirdPackageGetsPriority3", {"RYR", "B738", "JF B738 Ryanair", "EI-DCL", 3, false}},
    {"sectionsOutOfOrderAreRead", {"RYR", "B738", "AIG B738 Ryanair", "EI-EBA", 1, false}},
    {"zzzzIsGenericWithoutRegistration", {"ZZZ", "A20N", "FSLTL A20N Generic", "", 2, false}},
    {"genericCodeLosesTheRegistration", {"ZZZ", "A320", "AIG A320 Generic and British Airways", "", 1, false}},
};

class FixtureScanTest : public ScanTest {
protected:
    // The function returns void because ASSERT_TRUE needs that. A failed assertion leaves only
    // this function, and the calling test goes on with its own checks.
    void scan(bool prioritize)
    {
        installFixture();
        // The second argument selects the automatic search, which fills the folder list itself.
        // The third one turns on the dropping of liveries by priority.
        ASSERT_TRUE(gf_searchLiveries(true, true, prioritize, folders));
        // Only the presence of these three packages is required, so the list may hold other
        // folders and may come in a different order.
        for (const char* package :
             {"aig-aitraffic-oci-beta", "fsltl-traffic-base", "justflight-aircraft-traffic-fleet"})
            EXPECT_NE(std::find(folders.begin(), folders.end(), at(package)), folders.end()) << package;
    }
    std::string cfg(const std::string& folder) const { return at(folder + "/aircraft.cfg"); }

    std::vector<std::string> folders;
};

TEST_F(FixtureScanTest, AutomaticScanInstallsTheLiveriesOfTheTrafficPackagesSorted)
{
    scan(false);
    // The scan list is a work list that is emptied once the indexes are built, so the liveries
    // have to be read back from the saved file.
    EXPECT_TRUE(scannedLiveries.empty()) << "the indexes hold the catalogue now";
    EXPECT_EQ(scanTasksRunning.load(), 0);
    const std::vector<LiveryData> saved = savedScan();
    // The lookup goes by title, and two titles stand in two rows each. That works because the rows
    // of a shared title have the same priority.
    const std::map<std::string, int> priorities = walkedPriorities(folders);
    // This has to be an ASSERT: the loop below indexes the saved list by the table's positions and
    // would run past the end of a shorter one.
    ASSERT_EQ(saved.size(), automaticScan.size());
    for (std::size_t i = 0; i < automaticScan.size(); ++i) {
        const LiveryData& want = automaticScan[i].livery;
        // Comparing position by position makes the sort order part of the test. A single misplaced
        // livery shows up in several rows.
        const LiveryData& got = saved[i];
        EXPECT_TRUE(got == want) << automaticScan[i].name << ": got " << ::testing::PrintToString(got);
        EXPECT_EQ(priorities.at(want.title), want.priority) << automaticScan[i].name;
    }
    // The window counts liveries, not titles: 19 rows from 17 different titles, because two titles
    // serve two airline codes each.
    EXPECT_EQ(mainWindow.liveryCount.load(), static_cast<std::int64_t>(automaticScan.size()));
}

// One line the fixture should cause in a report file.
struct ReportRow {
    std::string name;
    fs::path file;
    // The complete text of the line with its padding and path, since the comparison is exact.
    std::string line;
};

TEST_F(FixtureScanTest, EveryReportLineOfTheFixture)
{
    scan(false);
    const std::string a320 = at(aig + "AIG_A320_CFM");
    const std::vector<ReportRow> rows = {
        {"unknownAirline", invalidAirlineCodesReportFile,
         "XYZ          in " + cfg(aig + "AIG_A320_CFM") + " [FLTSIM.7]"},
        {"unknownType", invalidAircraftCodesReportFile, "ZZ99             in " + cfg(aig + "AIG_ZZ99")},
        {"pvtFix", fixesReportFile,
         "Airl Fix: PRIVATE found in " + cfg(aig + "AIG_B738") + " changed into PVT"},
        {"modelFix", fixesReportFile, "Model fix: B77E found in " + cfg(aig + "AIG_B77W") + " changed into B77W"},
        {"numberingGap", invalidAircraftCfgReportFile,
         cfg(aig + "AIG_A388") + " contains non-consecutive [fltsim.x] numbers at .x=3"},
        {"headerWithoutNumber", invalidAircraftCfgReportFile,
         cfg(aig + "AIG_Unnumbered") + " contains a [fltsim.] section without a number"},
        {"titleTakenInTheSameFile", incompleteFltsimReportFile,
         a320 + " [FLTSIM.3] title \"AIG A320 Lufthansa\" already exists"},
        {"largeTypeWithoutAirline", incompleteFltsimReportFile, a320 + " [FLTSIM.4] empty icao_airline="},
        {"noTitle", incompleteFltsimReportFile, a320 + " [FLTSIM.5] misses title"},
        {"twoTitles", incompleteFltsimReportFile, a320 + " [FLTSIM.6] has more than one title key"},
        {"titleTakenByTheFirstPackage", incompleteFltsimReportFile,
         at(fsltl + "FSLTL_A20N") + " [FLTSIM.1] title \"AIG A320 Lufthansa\" already exists"},
        {"noFltsimSection", noFltsimSectionReportFile, cfg(aig + "AIG_Base")},
        {"dbaseCargo", airlineModelConversionsReportFile,
         fmt::format("{:80} DAIZC cargo false => true", "AIG A320 Lufthansa Converted")},
        {"dbaseOperator", airlineModelConversionsReportFile,
         fmt::format("{:80} DAIZC airl DLH => EWG", "AIG A320 Lufthansa Converted")},
        {"dbaseType", airlineModelConversionsReportFile,
         fmt::format("{:80} DAIZC model A320 => A20N", "AIG A320 Lufthansa Converted")},
    };
    // Grouping by file lets the whole content of each report be compared, so an extra line fails
    // as well as a missing one. A multiset keeps repeated lines apart and ignores the order, which
    // the check further down tests separately.
    std::map<fs::path, std::multiset<std::string>> expected;
    for (const ReportRow& row : rows)
        expected[row.file].insert(row.line);
    for (const auto& [file, lines] : expected) {
        const std::vector<std::string> written = fileLines(file);
        EXPECT_EQ(std::multiset<std::string>(written.begin(), written.end()), lines) << file;
        // Fix lines keep the order the tasks added them in; the others are sorted.
        if (file != fixesReportFile && file != airlineModelConversionsReportFile) {
            EXPECT_TRUE(std::is_sorted(written.begin(), written.end())) << file;
        }
    }
    // A report without lines must not leave an empty file behind, so the test looks for the file
    // itself.
    EXPECT_FALSE(fs::exists(liveriesSkippedReportFile)) << "no priority drop asked for";
    EXPECT_FALSE(fs::exists(inlineRegcodesReportFile));
}

TEST_F(FixtureScanTest, LogNamesThePackagesCountsAndReports)
{
    scan(false);
    // All items of a braced list in a range-for need the same type. The joined texts are
    // std::string already, so the bare literals are wrapped to match. The counts fit together: 15
    // + 3 + 1 liveries make the 19 in total, and the 5 incomplete sections are the five rows of
    // that report in the previous test. The 3 updates from the data base are three lines about one
    // title.
    for (const std::string& line : {
             "Automatic scan found: \"" + at("aig-aitraffic-oci-beta") + "\"\r\n",
             "Automatic scan found: \"" + at("fsltl-traffic-base") + "\"\r\n",
             "Automatic scan found: \"" + at("justflight-aircraft-traffic-fleet") + "\"\r\n",
             "15 liveries found in " + at("aig-aitraffic-oci-beta") + "\r\n",
             "3 liveries found in " + at("fsltl-traffic-base") + "\r\n",
             "1 liverie found in " + at("justflight-aircraft-traffic-fleet") + "\r\n",
             std::string("19 in total\r\n"),
             std::string("\r\n\r\nErrors:\r\n"),
             std::string("1 invalid airline code, see output/errors/InvalidAirlineCodes.txt\r\n"),
             std::string("1 invalid model code, see output/errors/InvalidAircraftCodes.txt\r\n"),
             std::string("2 code fixes, see output/errors/Fixes.txt\r\n"),
             std::string("2 invalid aircraft.cfg files, see output/errors/InvalidAircraftCfgFiles.txt\r\n"),
             std::string("5 incomplete [fltsim.x] sections, see output/errors/IncompleFltsimSections.txt\r\n"),
             std::string("\r\n\r\nInformation:\r\n"),
             std::string("1 empty aircraft.cfg files, see output/info/AircraftCfgWithNoFltsimSection.txt\r\n"),
             std::string("3 liveries updated with real live data from dbase, see "
                         "output/info/AirlineModelConversions.txt\r\n"),
             std::string("===> AIG A320 Wildcard G-EU* wild cards no longer supported, atc_id skipped \r\n"),
             std::string("19 liveries in output/LiveriesScanned.xml\r\n"),
         })
        EXPECT_TRUE(logHas(line)) << line;
    // These words belong to things the scan must pass over without a log line, and the last one
    // would show that a task had failed.
    for (const char* absent : {"_CVT_", "Inibuilds", "Backup", "STUB", "PMDG", "exception"})
        EXPECT_FALSE(logHas(absent)) << absent;
}

TEST_F(FixtureScanTest, PrioritizedScanKeepsTheBestFolderOfEachAirlineAndType)
{
    scan(true);
    const std::vector<LiveryData> saved = savedScan();
    std::set<std::string> titles;
    // The set answers whether a title survived at all, however many airline codes it serves.
    for (const LiveryData& l : saved)
        titles.insert(l.title);
    // Of the 19 liveries two go. DLH A320 exists at priority 1 and 2, so the one from priority 2
    // is dropped. RYR B738 exists at 1 and 3, so the one from 3 is dropped. Several liveries of
    // the same airline and type within the best folder all stay.
    EXPECT_EQ(saved.size(), automaticScan.size() - 2);
    EXPECT_EQ(titles.count("FSLTL A320 Lufthansa"), 0u) << "DLH A320 came first from priority 1";
    EXPECT_EQ(titles.count("JF B738 Ryanair"), 0u) << "RYR B738 came first from priority 1";
    EXPECT_EQ(titles.count("FSLTL A20N Lufthansa"), 1u) << "its only airline and type";
    // The vector is compared in order, so the skipped liveries have to be written by airline and
    // type, with the title in quotes.
    EXPECT_EQ(fileLines(liveriesSkippedReportFile),
              (std::vector<std::string>{"DLH A320 \"FSLTL A320 Lufthansa\"", "RYR B738 \"JF B738 Ryanair\""}));
    EXPECT_TRUE(logHas("2 liveries skipped on priority, see output/info/LiveriesSkippedOnPriority.txt\r\n"));
}

TEST_F(FixtureScanTest, ManualFoldersCountOnlyTheFoldersThatExist)
{
    installFixture();
    // One entry for each way a manual folder can turn out: a folder with a livery, a missing one,
    // a file instead of a folder, and a folder that exists but yields nothing.
    std::vector<std::string> folders = {at("asobo-a320neo-livery-dlh"), at("missing"),
                                        at("pmdg-aircraft-737/manifest.json"), at("pmdg-aircraft-737")};
    // False as the second argument means that the given list is scanned as it stands, with no
    // search for packages.
    ASSERT_TRUE(gf_searchLiveries(true, false, false, folders));
    const std::vector<LiveryData> saved = savedScan();
    // Stops here if the list is empty, because the next check reads its first element.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0] == (LiveryData{"DLH", "A20N", "A320neo Lufthansa Livery", "D-AINC", 1, false}))
        << "the simulator's own A320neo by its base container";
    EXPECT_TRUE(logHas(at("missing") + " does not exist, skipped!\r\n"));
    EXPECT_TRUE(logHas(at("pmdg-aircraft-737/manifest.json") + " is not a folder name, skipped!\r\n"));
    // A folder without liveries is still scanned and gets its count line, unlike the two skipped
    // entries above.
    EXPECT_TRUE(logHas("0 liverie found in " + at("pmdg-aircraft-737") + "\r\n"));
    EXPECT_TRUE(logHas("1 in total\r\n"));
    EXPECT_EQ(fileLines(invalidAircraftCfgReportFile),
              (std::vector<std::string>{"Line icao_type_designator= is missing in [General] section of " +
                                        at("asobo-a320neo-livery-dlh/SimObjects/Airplanes/Asobo_Mystery_Livery/"
                                           "aircraft.cfg")}))
        << "the PMDG package names its type elsewhere: not reported";
    EXPECT_FALSE(logHas("Automatic scan"));
    // The livery's folder comes first in the list, and the skipped entries behind it do not change
    // its priority.
    EXPECT_EQ(walkedPriorities(folders).at("A320neo Lufthansa Livery"), 1);
}

} // namespace
} // namespace test
} // namespace apv
