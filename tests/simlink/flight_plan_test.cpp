/*
 * Checks the flight plan files written for aircraft and the reports on liveries and types that
 * could not be used. The first half follows a plan from the aircraft's type to its category, from
 * there to VFR or IFR, then into escaped XML and a file in a folder that lasts for one run. The
 * second half records refused liveries in two global lists until the twentieth ends the run, and
 * reads the reports back from the log. Global lists carry state from call to call, so the livery
 * tests run in a fixture that keeps them.
 */
#include "shell/status_line.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "refdata/dbase.h"
#include "refdata/lookups.h"
#include "simlink/flight_plan.h"
#include "simlink/livery_reports.h"
#include "support/kept_global.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string_view>
#include <string>

using namespace apv;
namespace fs = std::filesystem;

namespace {

// Spells out the whole file, CRLF line ends included, so that a stray byte makes the comparison
// fail. The values go in as they are: callers pass origin and destination already escaped.
std::string expectedPlan(const std::string& rules, const std::string& origin, const std::string& destination)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<SimBase.Document Type=\"AceXML\" version=\"4,3\">\r\n"
           "<FlightPlan.FlightPlan>\r\n"
           "<FPType>" + rules + "</FPType>\r\n"
           "<DepartureID>" + origin + "</DepartureID>\r\n"
           "<DestinationID>" + destination + "</DestinationID>\r\n"
           "</FlightPlan.FlightPlan>\r\n"
           "</SimBase.Document>\r\n";
}

AircraftInfo aircraft(const std::string& airline, const std::string& type, const std::string& origin,
                      const std::string& destination, const std::string& callsign, std::string_view title = {})
{
    AircraftInfo a;
    a.airline = airline;
    a.type = type;
    a.origin = origin;
    a.destination = destination;
    a.callsign = callsign;
    // Looked up at the time of the call, so the reference type lists must be filled before the
    // record is built.
    a.category = gf_aircraftCategory(type);
    a.liveryTitle = title;
    return a;
}

} // namespace

TEST(FlightPlan, FlightRulesByCategory)
{
    const struct {
        int category;
        // Only categories 1 to 3 fly IFR; 0 and those from 4 on fly VFR.
        const char* rules;
    } cases[] = {{0, "VFR"}, {1, "IFR"}, {2, "IFR"}, {3, "IFR"}, {4, "VFR"}, {5, "VFR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(gf_flightRules(c.category), c.rules);
        EXPECT_EQ(gf_flightPlanText(c.category, "EHAM", "EGLL"), expectedPlan(c.rules, "EHAM", "EGLL"));
    }
}

// The service's texts go into the file as they came: they must not break the XML.
TEST(FlightPlan, OriginAndDestinationAreEscaped)
{
    // All five XML special characters are covered. The closing tag in the last row would end the
    // element early if it went in unescaped, while the accented letters must pass through
    // unchanged.
    const struct {
        const char* origin;
        const char* destination;
        const char* originXml;
        const char* destinationXml;
    } cases[] = {
        {"EHAM", "", "EHAM", ""},
        {"", "", "", ""},
        {"A&B", "<X>", "A&amp;B", "&lt;X&gt;"},
        {"\"Q\"", "it's", "&quot;Q&quot;", "it&apos;s"},
        {"ÉGLÜ", "K</DestinationID>", "ÉGLÜ", "K&lt;/DestinationID&gt;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        // Category 3 is fixed, so the rules are IFR in every row and only the escaping varies.
        EXPECT_EQ(gf_flightPlanText(3, c.origin, c.destination), expectedPlan("IFR", c.originXml, c.destinationXml));
    }
}

TEST(FlightPlan, FileIsWrittenWholeAndReplaced)
{
    test::TempDir dir;
    const fs::path file = dir / gf_flightPlanPath(123);
    EXPECT_EQ(gf_flightPlanPath(123), fs::path("123.pln"));
    // The largest 32-bit id must be printed as unsigned, not as -1.
    EXPECT_EQ(gf_flightPlanPath(4294967295u), fs::path("4294967295.pln"));

    // The old content is longer than the new plan, so a write that did not replace the whole file
    // would leave a tail of x behind.
    test::writeFile(file, std::string(2000, 'x'));
    const std::string text = gf_flightPlanText(5, "EDDF", "");
    ASSERT_TRUE(gf_writeFlightPlanText(file, text));
    EXPECT_EQ(test::readFile(file), text);
    EXPECT_NE(text.find("<DestinationID></DestinationID>\r\n"), std::string::npos);

    // A missing folder is reported by the return value and is not created on the way.
    EXPECT_FALSE(gf_writeFlightPlanText(dir / "no-such-folder" / "1.pln", text));
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    // Opened, but the written file cannot take the target's place.
    fs::create_directories(dir / "2.pln" / "inside");
    // The target name is taken by a folder that is not empty, which a file cannot replace.
    EXPECT_FALSE(gf_writeFlightPlanText(dir / "2.pln", text));
}

// The rules follow the category the reference data give the aircraft's type.
TEST(FlightPlan, WrittenFromTheAircraftRecordWithRulesByTheTypesCategory)
{
    test::TempDir dir;
    // One type for each list, set before aircraft() looks the category up. C172 is in none of them
    // and comes out as VFR.
    largeTypes = {"A320"};
    heavyTypes = {"B77W"};
    buzjetTypes = {"C56X"};
    rotorcraftTypes = {"EC35"};
    highPerformanceTypes = {"F16"};
    const struct {
        const char* type;
        const char* rules;
    } cases[] = {{"A320", "IFR"}, {"B77W", "IFR"}, {"C56X", "IFR"}, {"EC35", "VFR"}, {"F16", "VFR"}, {"C172", "VFR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The same file is rewritten for each type, so each comparison also shows that nothing of
        // the previous plan is left.
        ASSERT_TRUE(gf_writeFlightPlan(dir / "1.pln", aircraft("KLM", c.type, "EHAM", "K&L", "KLM601")));
        EXPECT_EQ(test::readFile(dir / "1.pln"), expectedPlan(c.rules, "EHAM", "K&amp;L"));
    }
    // No destination: an empty element.
    ASSERT_TRUE(gf_writeFlightPlan(dir / gf_flightPlanPath(123), aircraft("KLM", "B77W", "EHAM", "", "KLM602")));
    EXPECT_EQ(test::readFile(dir / "123.pln"), expectedPlan("IFR", "EHAM", ""));
    gf_clearDbase();
}

TEST(FlightPlan, FolderIsMadeForTheRunAndRemovedAtExit)
{
    test::TempDir dir;
    const fs::path settings = dir / "APVA";

    // Makes both levels, the settings folder and orig_dest inside it, and leaves the path in the
    // global flightPlanFolder.
    ASSERT_TRUE(gf_createFlightPlanFoldersIn(settings));
    EXPECT_EQ(flightPlanFolder, settings / "orig_dest");
    EXPECT_TRUE(fs::is_directory(flightPlanFolder));

    // Both there already: nothing is made, the files stay.
    test::writeFile(flightPlanFolder / "7.pln", "x");
    ASSERT_TRUE(gf_createFlightPlanFoldersIn(settings));
    EXPECT_TRUE(fs::exists(flightPlanFolder / "7.pln"));

    // The folder goes together with the 7.pln still in it, while the settings folder above it
    // stays.
    EXPECT_TRUE(gf_removeFlightPlanFolder());
    EXPECT_FALSE(fs::exists(flightPlanFolder));
    EXPECT_TRUE(fs::exists(settings));
    // Removing a folder that is already gone counts as success, so a second call does no harm.
    EXPECT_TRUE(gf_removeFlightPlanFolder());
}

TEST(FlightPlan, FolderCreationErrorsReachTheCaller)
{
    test::TempDir dir;
    // Only one level is made: the settings folder's parent must exist.
    EXPECT_THROW(gf_createFlightPlanFoldersIn(dir / "missing" / "APVA"), fs::filesystem_error);
    test::writeFile(dir / "file", "x");
    // A plain file in the place of the settings folder also ends in an exception, not in a false
    // return.
    EXPECT_THROW(gf_createFlightPlanFoldersIn(dir / "file"), fs::filesystem_error);
}

// Gives each test an open log and puts the two global lists of refusals back afterwards. A test
// records refusals, then calls log() to read what was written.
class RefusedLiveries : public ::testing::Test {
    test::Kept<std::vector<std::string>> keptTitles_{notCreatedTitles};
    test::Kept<std::list<std::string>> keptLiveries_{notCreatedLiveries};

protected:
    void SetUp() override { gf_openLog(); }
    void TearDown() override { gf_closeLog(); }
    std::string log()
    {
        // Closed first so that all text is in the file before it is read. Later messages of the
        // test would need the log opened again, and TearDown then closes it a second time.
        gf_closeLog();
        return test::readFile("Log.txt");
    }
    test::TempDir dir;
};

TEST_F(RefusedLiveries, TwentiethTitleEndsTheRunWithError81)
{
    for (int i = 1; i < 20; ++i) {
        // Only two titles take turns, so the limit counts refusals and not different liveries: 19
        // pass, the next one throws.
        const std::string title = i % 2 ? "Airbus A320 KLM" : "Boeing 737 KLM";
        ASSERT_NO_THROW(gf_recordLiveryNotCreated("KLM" + std::to_string(i), title, i % 2 ? "A320" : "B738", "KLM"));
    }
    EXPECT_EQ(notCreatedTitles.size(), 19u);
    try {
        gf_recordLiveryNotCreated("KLM20", "Airbus A320 KLM", "A320", "KLM");
        FAIL() << "no error 81";
    } catch (const UserErrorException& e) {
        // The text starts with the error number, and the log carries the same sentence under
        // "Error 81".
        EXPECT_STREQ(e.what(), "81: there are too many liveries that could not be created by MSFS!, see Log.txt");
    }
    const std::string text = log();
    EXPECT_NE(text.find("KLM19 \"Airbus A320 KLM\" could not be created by your Sim!\r\n"), std::string::npos);
    const auto at = text.find("===> Error 81, there are too many liveries that could not be created by MSFS!\r\n");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text[at - 1], '\n'); // after a blank line
    // The lists keep every refusal, repeats included; the summary does not.
    EXPECT_EQ(notCreatedTitles.size(), 20u);
    // Twenty and not 19: the last refusal is recorded before the exception is thrown.
    EXPECT_EQ(notCreatedLiveries.size(), 20u);
    EXPECT_EQ(gf_notCreatedLiveries(), (std::vector<std::string>{"A320 KLM", "B738 KLM"}));
    // The summary works on the list itself, so the call above has cut it from 20 entries to 2.
    EXPECT_EQ(notCreatedLiveries.size(), 2u);
}

// The titles are our own copies: the text they came from may be gone.
TEST_F(RefusedLiveries, TitlesOutliveTheirSource)
{
    {
        std::string catalogueTitle = "Airbus A350-900 Lufthansa";
        gf_liveryNotCreated(aircraft("DLH", "A359", "EDDF", "KJFK", "DLH400", catalogueTitle));
        // Same length, so the string keeps its buffer and the old text is overwritten in place. A
        // stored view of it would now read as '#' characters.
        catalogueTitle.assign(catalogueTitle.size(), '#');
    }
    ASSERT_EQ(notCreatedTitles.size(), 1u);
    EXPECT_EQ(notCreatedTitles.front(), "Airbus A350-900 Lufthansa");
    EXPECT_EQ(notCreatedLiveries.front(), "A359 DLH");
    const std::string text = log();
    EXPECT_NE(text.find("DLH400 \"Airbus A350-900 Lufthansa\" could not be created by your Sim!\r\n"),
              std::string::npos);
}

TEST_F(RefusedLiveries, SummarySortsAndDropsRepeats)
{
    // Five refusals make three entries. An empty airline still leaves the blank after the type,
    // and "A320 " sorts before "A320 AFR".
    const char* types[][2] = {{"B77W", "UAE"}, {"A320", ""}, {"B77W", "UAE"}, {"A320", "AFR"}, {"A320", ""}};
    for (const auto& t : types)
        gf_recordLiveryNotCreated("X", "T", t[0], t[1]);
    EXPECT_EQ(gf_notCreatedLiveries(), (std::vector<std::string>{"A320 ", "A320 AFR", "B77W UAE"}));
    // A second call finds the list already sorted and free of repeats and must give the same
    // answer.
    EXPECT_EQ(gf_notCreatedLiveries(), (std::vector<std::string>{"A320 ", "A320 AFR", "B77W UAE"}));
}

TEST_F(RefusedLiveries, UnmatchedTypesReport)
{
    // The report lists the keys alone, without their counts. The map keeps them sorted, so A320
    // ABC comes first although C172 N123 is written first here.
    const std::map<std::string, int> types = {{"C172 N123", 1}, {"A320 ABC", 2}, {"B738", 1}};
    const struct {
        const char* name;
        bool logOn;
        std::map<std::string, int> types;
        const char* expected;
    } cases[] = {
        {"keys in order", true, types, "\r\nNo match found for: \r\nA320 ABC\r\nB738\r\nC172 N123\r\n\r\n"},
        {"LOG off", false, types, ""},
        {"nothing unmatched", true, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh log, since the whole text after the header is compared. The log
        // is already open from SetUp or was closed by log() in the previous round.
        gf_closeLog();
        gf_openLog();
        // Switched only after the log is open; the header line is expected with LOG off as well.
        logPar.value = c.logOn;
        const auto before = c.types;
        gf_logUnmatchedTypes(c.types);
        EXPECT_EQ(c.types, before);
        const std::string text = log();
        // After the header line.
        EXPECT_EQ(text.substr(text.find("\r\n") + 2), c.expected);
    }
}
