// The aircraft.cfg task: section numbering, the rules of a section, the model type.
#include "scan_fixture.h"

#include "liveries/aircraft_cfg_reader.h"
#include "liveries/model_type.h"
#include "liveries/regcode_files.h"
#include "liveries/scan_reports.h"

#include <optional>

namespace apv::test {
namespace {

namespace fs = std::filesystem;

// Section header lines of one file and what the numbering check makes of them.
struct NumberingCase {
    std::string name;
    std::vector<std::string> headers;
    bool accepted;
    std::string invalidCfgEnding; // "" when nothing is reported
};

void PrintTo(const NumberingCase& c, std::ostream* os) { *os << c.name; }

// ScanTest already brings the googletest base class, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class NumberingTest : public ScanTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(NumberingTest, SectionsMustBeNumberedFromZeroWithoutGaps)
{
    const NumberingCase& c = GetParam();
    const fs::path file = dir / "aircraft.cfg";
    // The list starts with another section, and a title follows each header, so the check has to
    // pick the headers out of ordinary lines.
    std::vector<std::string> lines = {"[GENERAL]"};
    for (const std::string& header : c.headers) {
        lines.push_back(header);
        lines.push_back("title = x");
    }
    // The lines are passed in directly and the test never creates the file. Its path serves for
    // the text of the report line.
    EXPECT_EQ(lf_checkFltsimNumbering(lines, file), c.accepted);
    if (c.invalidCfgEnding.empty()) {
        EXPECT_EQ(invalidCfgLines, std::list<std::string>{});
    } else {
        // Comparing the whole list also fails on a second report line, so one bad file must cost
        // exactly one line.
        EXPECT_EQ(invalidCfgLines, (std::list<std::string>{gf_pathText(file) + " contains " + c.invalidCfgEnding}));
    }
}

// The reported number is the first one that breaks the count from zero: 0, 1, 3 stops at 3 where 2
// was due, and 0, 0, 1 stops at the second 0 where 1 was due. The order of the headers in the file
// does not matter, as 1, 0, 2 passes. A number with too many digits is refused with no report
// line, and the next test shows its log line instead.
INSTANTIATE_TEST_SUITE_P(
    Files, NumberingTest,
    ::testing::Values(NumberingCase{"anyOrder", {"[fltsim.1]", "[FLTSIM.0]", "[fltsim.2]"}, true, ""},
                      NumberingCase{"gap", {"[fltsim.0]", "[fltsim.1]", "[fltsim.3]"}, false,
                                    "non-consecutive [fltsim.x] numbers at .x=3"},
                      NumberingCase{"repeated", {"[fltsim.0]", "[fltsim.0]", "[fltsim.1]"}, false,
                                    "non-consecutive [fltsim.x] numbers at .x=0"},
                      NumberingCase{"notFromZero", {"[fltsim.1]"}, false, "non-consecutive [fltsim.x] numbers at .x=1"},
                      NumberingCase{"headerWithoutNumber", {"[fltsim.0]", "[fltsim.x]"}, false,
                                    "a [fltsim.] section without a number"},
                      NumberingCase{"numberTooLong", {"[fltsim.0]", "[fltsim.99999999999]"}, false, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(ScanTest, FileWithoutSectionsIsListedAndAccepted)
{
    // The commented-out header does not count as a section, so this file has none. That is no
    // error: the file is accepted and merely noted in a list of its own.
    EXPECT_TRUE(lf_checkFltsimNumbering({"[GENERAL]", "icao_type_designator = A320", "//[fltsim.0]"}, dir / "x.cfg"));
    EXPECT_EQ(noFltsimSectionLines, (std::list<std::string>{gf_pathText(dir / "x.cfg")}));
    EXPECT_FALSE(lf_checkFltsimNumbering({"[fltsim.99999999999]"}, dir / "y.cfg"));
    EXPECT_TRUE(logHas("===> fltsim num [fltsim.99999999999] incorrect\r\n"));
}

// One section and what it gives: liveries (airline, registration, cargo) and
// the incomplete-section line, if any.
struct SectionCase {
    std::string name;
    std::string modelType;
    std::vector<std::string> lines; // after the header
    std::vector<std::tuple<std::string, std::string, bool>> liveries;
    std::string incompleteLine; // {} for the folder and the header; "" for none
    // The default initializer lets rows without an expected log line leave this field out.
    std::string logLine{};
};

void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class SectionTest : public ScanTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionTest, RulesOfOneSection)
{
    const SectionCase& c = GetParam();
    // Set for every row, though a single row carries this title. The others show that the list
    // does not affect different titles.
    dontUseTitles.insert("Refused Title");
    const fs::path folder = dir / "Airplanes" / "Model";
    // The header has to be the first line of the section, and it is also the second value that
    // incomplete-section lines print.
    std::vector<std::string> section = {"[fltsim.0]"};
    section.insert(section.end(), c.lines.begin(), c.lines.end());
    // Priority 4 and the model type are plain inputs that must come back unchanged in each livery,
    // which the loop below checks.
    const std::list<LiveryData> got = lf_procesFltSimSection(4, section, c.modelType, folder / "aircraft.cfg", folder);
    std::vector<std::tuple<std::string, std::string, bool>> seen;
    for (const LiveryData& l : got) {
        seen.emplace_back(l.airline, l.atcId, l.cargo);
        EXPECT_EQ(l.type, c.modelType);
        EXPECT_EQ(l.priority, 4);
    }
    // The order counts as well: for the codes ZZZ,BAW the table wants BAW with its registration
    // first and the generic ZZZ without one after it.
    EXPECT_EQ(seen, c.liveries);
    if (c.incompleteLine.empty()) {
        EXPECT_EQ(incompleteSectionLines, std::list<std::string>{});
    } else {
        // The pattern comes from the table at run time, and fmt checks ordinary format strings
        // while compiling, so it needs fmt::runtime. Patterns differ in their punctuation, which
        // is why each row spells out its own.
        EXPECT_EQ(incompleteSectionLines,
                  (std::list<std::string>{
                      fmt::format(fmt::runtime(c.incompleteLine), gf_pathText(folder), "[fltsim.0]")}));
    }
    // A row without a log line makes no statement about the log, so unexpected log text does not
    // fail it.
    if (!c.logLine.empty()) {
        EXPECT_TRUE(logHas(c.logLine + "\r\n")) << c.logLine;
    }
}

using L = std::tuple<std::string, std::string, bool>;

// The rows fall into three outcomes. A missing title or airline, or a repeated key, gives no
// livery and one incomplete-section line. An unwanted title gives no livery and no such line. A
// bad registration costs only the registration: the livery stays with an empty one and the reason
// goes to the log. For the airline code a fourth letter C is dropped, so BAWC gives BAW, while
// BAWA gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Sections, SectionTest,
    ::testing::Values(
        SectionCase{"commentedAirlineAfterARealOne", "A320",
                    {"title = T", "icao_airline = DLH", "//icao_airline = BAW", "atc_id = D-AIZA"},
                    {}, "{} {} has more than one icao_airline key"},
        SectionCase{"shortAtcIdCountsAsNone", "A320",
                    {"title = T", "icao_airline = DLH", "atc_id = ABC", "atc_id = D-AIZB"},
                    {L{"DLH", "D-AIZB", false}}, ""},
        SectionCase{"secondAtcId", "A320", {"title = T", "icao_airline = DLH", "atc_id=D-AIZA", "atc_id=D-AIZB"}, {},
                    "{}, {}, has more than one atc_id key"},
        SectionCase{"secondParkingTypes", "A320",
                    {"title = T", "icao_airline = DLH", "atc_parking_types = GATE", "atc_parking_types = CARGO"}, {},
                    "{} {} has more than one atc_parking_types key"},
        SectionCase{"lowerCaseCargo", "A320", {"title = T", "icao_airline = DLH", "atc_parking_types = \"cargo\""},
                    {L{"DLH", "", true}}, ""},
        SectionCase{"buzjetWithoutAirline", "CL60", {"title = T"}, {}, "{} {} empty icao_airline="},
        SectionCase{"emptyTitle", "A320", {"title = \"\"", "icao_airline = DLH"}, {}, "{} {} misses title"},
        SectionCase{"fenixTitle", "A320", {"title = FenixA320 Lufthansa", "icao_airline = DLH"}, {}, ""},
        SectionCase{"pmdgTitle", "B738", {"title = PMDG 737-800 KLM", "icao_airline = KLM"}, {}, ""},
        SectionCase{"stubTitle", "A320", {"title = FSLTL A320 DLH-STUB", "icao_airline = DLH"}, {}, ""},
        SectionCase{"dontUseTitle", "A320", {"title = \"Refused Title\"", "icao_airline = DLH"}, {}, ""},
        SectionCase{"genericAfterAnAirline", "A320", {"title = T", "icao_airline = ZZZ,BAW", "atc_id = G-EUPA"},
                    {L{"BAW", "G-EUPA", false}, L{"ZZZ", "", false}}, ""},
        SectionCase{"fourthLetterC", "A320", {"title = T", "icao_airline = BAWC"}, {L{"BAW", "", false}}, ""},
        SectionCase{"fourthLetterOther", "A320", {"title = T", "icao_airline = BAWA"}, {}, ""},
        SectionCase{"repeatedCode", "A320", {"title = T", "icao_airline = DLH, DLH"}, {L{"DLH", "", false}}, ""},
        SectionCase{"onlyACommentInTheRegistration", "A320", {"title = T", "icao_airline = DLH", "atc_id = \";ABCDE\""},
                    {L{"DLH", "", false}}, "", "invalid atc_id=;ABCDE ==> in: T"},
        SectionCase{"emptyRegistrationPart", "A320", {"title = T", "icao_airline = DLH", "atc_id = \"G-ABCD,,G-ABCE\""},
                    {L{"DLH", "", false}}, "", "empty regcode in T G-ABCD,,G-ABCE"},
        // Blanks and two left-to-right marks: a hidden tail number is none.
        SectionCase{"invisibleRegistration", "A320",
                    {"title = T", "icao_airline = DLH", "atc_id = \"     \u200e\u200e\""}, {L{"DLH", "", false}}, "",
                    "empty regcode in T      \u200e\u200e"},
        SectionCase{"overlongRegistration", "A320", {"title = T", "icao_airline = DLH", "atc_id = ABCDEFGHIJKLM"},
                    {L{"DLH", "", false}}, "",
                    "regcode: ABCDEFGHIJKLM, has more than 12 chars or contains UTF16 chars in \"T\"?"},
        SectionCase{"trailingCommentsAndBlanksDropped", "A320",
                    {"title = T", "icao_airline = DLH", "", "//icao_airline = BAW", ""}, {L{"DLH", "", false}}, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(ScanTest, BracketInTheFirstSixCharactersEndsASection)
{
    SectionState state{.priority = 1, .modelType = "A320", .file = dir / "a.cfg", .folder = dir.path()};
    // The lines go in one at a time, as from a file. In the first title the bracket is at position
    // 10, counted from 0, and is plain text. In x=[1] it is at position 2 and closes the section,
    // so the registration that follows is lost. The next header then opens a second section.
    for (const char* line : {"[fltsim.0]", "title = A [B]", "icao_airline = DLH", "x=[1]", "atc_id = D-AIZA",
                             "[fltsim.1]", "title = C", "icao_airline = BAW"})
        lf_collectSectionLine(state, line);
    // No further bracket line follows the last section, so it has to be closed by hand before the
    // liveries are counted.
    lf_flushSection(state);
    ASSERT_EQ(state.liveries.size(), 2u);
    EXPECT_EQ(state.liveries.front().title, "A [B]") << "a '[' from position 6 on keeps the section";
    EXPECT_EQ(state.liveries.front().atcId, "") << "the line after x=[1] belongs to no section";
    EXPECT_EQ(state.liveries.back().title, "C");
}

// A model type and the report line it costs, if any.
struct ModelCase {
    std::string name;
    // Becomes the folder that holds the file. The name matters, since one row relies on a package
    // that may lack a type without being reported.
    std::string package;
    std::vector<std::string> lines;
    std::string type;
    std::string reportLine; // with {} for the file's path text; "" for none
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class ModelTypeTest : public ScanTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelTypeTest, TypeOfTheFile)
{
    const ModelCase& c = GetParam();
    // The fix applies to the designator B77E. The row that uses it expects B77X with the fix line
    // alone, so no unknown-type line may join it.
    typeFixes["B77E"] = "B77X";
    const fs::path file = dir / c.package / "aircraft.cfg";
    EXPECT_EQ(lf_modelType(file, c.lines), c.type);
    // Joining the three report lists lets a row name just its line, and it makes a surplus line in
    // one of the other lists fail the case.
    std::list<std::string> reports = invalidCfgLines;
    reports.insert(reports.end(), invalidModelLines.begin(), invalidModelLines.end());
    reports.insert(reports.end(), fixLines.begin(), fixLines.end());
    if (c.reportLine.empty()) {
        EXPECT_EQ(reports, std::list<std::string>{});
    } else {
        EXPECT_EQ(reports, (std::list<std::string>{fmt::format(fmt::runtime(c.reportLine), gf_pathText(file))}));
    }
}

// Shared by the two rows whose base container gives no type. The placeholder takes the file's
// path, which is known only once the test has its working folder.
const std::string missing = "Line icao_type_designator= is missing in [General] section of {}";

// The first usable designator decides: empty quotes are passed over and B738 in the next line is
// taken. Where there is no designator, the base container can supply the type, quoted or not and
// with either kind of slash. If neither helps, the type is empty and the file is reported, except
// in the exempt package.
INSTANTIATE_TEST_SUITE_P(
    Files, ModelTypeTest,
    ::testing::Values(
        ModelCase{"cutToFourAndUpperCased", "p", {"icao_type_designator = a320neo"}, "A320", ""},
        ModelCase{"unusableDesignatorSkipped", "p", {"icao_type_designator = \"\"", "icao_type_designator = B738"},
                  "B738", ""},
        ModelCase{"designatorOutsideGeneral", "p", {"[FLTSIM.0]", "title = x", "icao_type_designator = C172"}, "C172",
                  ""},
        ModelCase{"simulatorsOwnA320neo", "p", {"base_container = \"..\\Asobo_A320_NEO\""}, "A20N", ""},
        ModelCase{"flyByWireA320neo", "p", {"base_container = ..\\FlyByWire_A320_NEO"}, "A20N", ""},
        ModelCase{"slashPrefix", "p", {"base_container = \"../Asobo_A320_NEO\""}, "A20N", ""},
        ModelCase{"unknownContainer", "p", {"base_container = \"..\\Asobo_Mystery\""}, "", missing},
        ModelCase{"shortContainerValue", "p", {"base_container = ab"}, "", missing},
        ModelCase{"nothingInAnExemptPackage", "fnx-aircraft-320", {"[FLTSIM.0]"}, "", ""},
        ModelCase{"fixEvenToAnUnlistedType", "p", {"icao_type_designator = B77E"}, "B77X",
                  "Model fix: B77E found in {} changed into B77X"},
        ModelCase{"unknownType", "p", {"icao_type_designator = ZZ99"}, "", "ZZ99             in {}"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ScanTest, TaskReadsAFileWithALineOfMegabytes)
{
    const fs::path file = dir / "Model" / "aircraft.cfg";
    // The huge line stands between the title and the airline, so a livery can come out only if
    // reading goes on correctly past it.
    writeCfg(file, {"[GENERAL]", "icao_type_designator = A320", "[FLTSIM.0]", "title = Long",
                    "ui_description = \"" + std::string(6 * 1024 * 1024, 'x') + "\"", "icao_airline = DLH"});
    // The task counts itself down when it ends but does not count itself up. The test therefore
    // sets the counter as the starter of one task would, and expects 0 afterwards.
    scanTasksRunning = 1;
    const std::list<LiveryData> got = lf_searchLiveriesinFile(2, file);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.front().title, "Long");
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

TEST_F(ScanTest, TaskOfAMissingOrUnreadableFileGivesNothing)
{
    // Two calls follow, and each must lower the counter even though it reads nothing, otherwise it
    // would not reach 0.
    scanTasksRunning = 2;
    EXPECT_TRUE(lf_searchLiveriesinFile(1, dir / "none" / "aircraft.cfg").empty());
    // A folder with the name of a file exists but cannot be read as one. The task must return an
    // empty list and leave a log line.
    std::filesystem::create_directories(dir / "folder.cfg");
    EXPECT_TRUE(lf_searchLiveriesinFile(1, dir / "folder.cfg").empty());
    EXPECT_EQ(scanTasksRunning.load(), 0);
    EXPECT_TRUE(logHas("cannot open file " + gf_pathText(dir / "folder.cfg") + " for character encoding"));
}

} // namespace
} // namespace apv::test
