// The IVAO model-set reader: the type from the model folder's path, the
// airline from the title, the texture folders, and how it differs from the
// general reader.
#include "scan_fixture.h"

#include "foundation/scan_limiter.h"
#include "liveries/ivao_reader.h"
#include "liveries/regcode_files.h"
#include "liveries/scan_reports.h"

namespace apv::test {
namespace {

namespace fs = std::filesystem;

// A case expects one of two outcomes: a type with invalidModel empty, or an empty type and the
// code that the reader reports. A code of two blanks stands for a path without a usable model
// name, as in otherPackage and nameWithADash.
struct ModelPathCase {
    const char* name;
    std::string path; // below the test's folder
    std::string type;
    std::string invalidModel; // the invalid-model code reported; "" for none
};

// GoogleTest calls this overload to print a failing row by its name; without it the parameter
// would be shown as raw bytes.
void PrintTo(const ModelPathCase& c, std::ostream* os) { *os << c.name; }

class IvaoModelPath : public ScanTest, public ::testing::WithParamInterface<ModelPathCase> {};

TEST_P(IvaoModelPath, TypeOfTheModelFolder)
{
    const ModelPathCase& c = GetParam();
    // The row that starts with IVAO_MTL keeps its relative path. Joined to the test's folder it
    // would have a folder above the package, which is what that row has to be without.
    const fs::path file = c.path.starts_with("IVAO_MTL") ? fs::path(c.path) : dir / c.path;
    EXPECT_EQ(lf_ivaoModelType(file), c.type);
    // The report pads the code to 16 characters: XYZ9 is followed by 12 blanks, then by " in " and
    // the path. Comparing the entire list also shows that one call adds one line, and that a
    // corrected model such as B77E adds none here.
    if (c.invalidModel.empty())
        EXPECT_TRUE(invalidModelLines.empty());
    else
        EXPECT_EQ(invalidModelLines, std::list<std::string>{fmt::format("{:16} in {}", c.invalidModel,
                                                                        gf_pathText(file))});
}

// The rows separate two failures. Where the folders fit, an unknown name is reported as it stands,
// XYZ9 or a320; where the package or a dash in the model folder does not fit, the code is blank.
// Letter case is free for the folders but not for the model, so ivao_A320 gives A320 and IVAO_a320
// gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, IvaoModelPath,
    ::testing::Values(
        ModelPathCase{"modelSet", "Community/IVAO_MTL/SimObjects/Airplanes/IVAO_A320/aircraft.cfg", "A320", ""},
        ModelPathCase{"xCsl", "Community/ivao_x-csl/SimObjects/Airplanes/IVAO_B738WLfa/aircraft.cfg", "B738", ""},
        ModelPathCase{"backslashesOfAWindowsText",
                      "Community\\IVAO_MTL\\SimObjects\\Airplanes\\IVAO_A320\\aircraft.cfg", "A320", ""},
        ModelPathCase{"foldersInAnyCase", "Community/ivao_mtl/SIMOBJECTS/airplanes/ivao_A320/Aircraft.CFG", "A320",
                      ""},
        ModelPathCase{"nameKeepsItsLetterCase", "Community/IVAO_MTL/SimObjects/Airplanes/IVAO_a320/aircraft.cfg", "",
                      "a320"},
        ModelPathCase{"unknownModel", "Community/IVAO_MTL/SimObjects/Airplanes/IVAO_XYZ9/aircraft.cfg", "", "XYZ9"},
        ModelPathCase{"correctedModel", "Community/IVAO_MTL/SimObjects/Airplanes/IVAO_B77E/aircraft.cfg", "B77W", ""},
        ModelPathCase{"otherPackage", "Community/Other/SimObjects/Airplanes/IVAO_A320/aircraft.cfg", "", "  "},
        ModelPathCase{"nameWithADash", "Community/IVAO_MTL/SimObjects/Airplanes/IVAO_A320-200/aircraft.cfg", "",
                      "  "},
        ModelPathCase{"packageNeedsAFolderAboveIt", "IVAO_MTL/SimObjects/Airplanes/IVAO_A320/aircraft.cfg", "", "  "}),
    [](const ::testing::TestParamInfo<ModelPathCase>& info) { return std::string(info.param.name); });

TEST_F(ScanTest, IvaoModelFixIsListed)
{
    const fs::path file = dir / "IVAO_MTL/SimObjects/Airplanes/IVAO_B77E/aircraft.cfg";
    lf_ivaoModelType(file);
    EXPECT_EQ(fixLines,
              std::vector<std::string>{"Model fix: B77E found in " + gf_pathText(file) + " changed into B77W"});
}

// One section of a model folder and what it gives.
struct IvaoCase {
    const char* name;
    // Has to begin with the four-character type, since the test takes the expected type from it:
    // B738WLfa gives B738.
    std::string model;               // the model folder: IVAO_<model>
    std::vector<std::string> lines;  // after the header
    std::string airline;             // of the one livery; "" for none
    std::string registration;
    bool cargo;
    // A format string with two places, filled in order with the folder and with [fltsim.0]:
    // "{}/texture.BAW {} does not exist" becomes the folder's path, then "/texture.BAW [fltsim.0]
    // does not exist".
    std::string incomplete; // the incomplete-section line after folder and header; "" for none
    std::string logLine{};
};

void PrintTo(const IvaoCase& c, std::ostream* os) { *os << c.name; }

class IvaoSectionTest : public ScanTest, public ::testing::WithParamInterface<IvaoCase> {};

TEST_P(IvaoSectionTest, OneLiveryOrNone)
{
    const IvaoCase& c = GetParam();
    // Put in before the read so that the row dontUseTitle meets it. Such a title is passed over
    // silently: that row expects neither a livery nor an incomplete-section line.
    dontUseTitles.insert("A320 DLH Refused");
    const fs::path folder = dir / "IVAO_MTL/SimObjects/Airplanes" / ("IVAO_" + c.model);
    fs::create_directories(folder / "texture.DLH");
    std::vector<std::string> lines = {"[fltsim.0]"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    writeCfg(folder / "aircraft.cfg", lines);
    // The reader counts itself out when it ends, so the caller has to count it in first; after the
    // call the counter has to be back at 0.
    ++scanTasksRunning;
    const std::list<LiveryData> got = lf_searchIvaoLiveriesInFile(7, folder / "aircraft.cfg");
    EXPECT_EQ(scanTasksRunning.load(), 0);
    if (c.airline.empty()) {
        EXPECT_TRUE(got.empty());
    } else {
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got.front().airline, c.airline);
        EXPECT_EQ(got.front().atcId, c.registration);
        EXPECT_EQ(got.front().cargo, c.cargo);
        EXPECT_EQ(got.front().priority, 7);
        EXPECT_EQ(got.front().type, c.model.substr(0, 4));
    }
    // The text after << is evaluated just when the check fails, that is when the list has an
    // entry, so front() never meets an empty list. fmt::runtime is needed because the pattern
    // comes from the row and cannot be checked at compile time.
    if (c.incomplete.empty())
        EXPECT_TRUE(incompleteSectionLines.empty()) << incompleteSectionLines.front();
    else
        EXPECT_EQ(incompleteSectionLines,
                  std::list<std::string>{fmt::format(fmt::runtime(c.incomplete), gf_pathText(folder), "[fltsim.0]")});
    if (!c.logLine.empty()) {
        EXPECT_TRUE(logHas(c.logLine + "\r\n")) << c.logLine;
    }
}

// Some rows lose a field and keep the livery, others lose the livery. The 13 characters of
// ABCDEFGHIJKLM exceed the limit of 12, so the registration is dropped and logged while the
// airline stays DLH. In the folder B738WLfa the title has to say B738W; B738 RYR counts as lacking
// its airline code. In bracketInAComment the line with [notes] ends the section's keys, so the
// texture after it is not taken and the report is that of noTextureKey.
INSTANTIATE_TEST_SUITE_P(
    Sections, IvaoSectionTest,
    ::testing::Values(
        IvaoCase{"airlineAfterTheType", "A320", {"title = A320 DLH Lufthansa", "texture = DLH"}, "DLH", "", false, ""},
        IvaoCase{"airlineAfterTheTypeAndW", "B738WLfa", {"title = B738W RYR Ryanair", "texture = DLH"}, "RYR", "",
                 false, ""},
        IvaoCase{"wModelWithoutTheW", "B738WLfa", {"title = B738 RYR Ryanair", "texture = DLH"}, "", "", false,
                 "{} {} misses airlinecode in title"},
        IvaoCase{"titleOfAnotherType", "A320", {"title = B738 RYR", "texture = DLH"}, "", "", false,
                 "{} {} misses airlinecode in title"},
        IvaoCase{"typeInAnyCase", "A320", {"title = a320DLH", "texture = DLH"}, "DLH", "", false, ""},
        IvaoCase{"lowerCaseAirlineIsUnknown", "A320", {"title = A320 dlh", "texture = DLH"}, "", "", false, ""},
        IvaoCase{"oneRegistration", "A320", {"title = A320 DLH", "atc_id = G-ABCD", "texture = DLH"}, "DLH", "G-ABCD",
                 false, ""},
        IvaoCase{"twoRegistrationsGiveNone", "A320", {"title = A320 DLH", "atc_id = G-ABCD,G-ABCE", "texture = DLH"},
                 "DLH", "", false, ""},
        IvaoCase{"neverTakenRegistration", "A320", {"title = A320 DLH", "atc_id = G-BAFM", "texture = DLH"}, "DLH", "",
                 false, ""},
        IvaoCase{"noCutAtSemicolon", "A320", {"title = A320 DLH", "atc_id = \"D-AIZA;X\"", "texture = DLH"}, "DLH",
                 "D-AIZA;X", false, ""},
        IvaoCase{"invisibleRegistration", "A320",
                 {"title = A320 DLH", "atc_id = \"     \u200e\u200e\"", "texture = DLH"}, "DLH", "", false, ""},
        IvaoCase{"overlongRegistration", "A320", {"title = A320 DLH", "atc_id = ABCDEFGHIJKLM", "texture = DLH"},
                 "DLH", "", false, "", "regcode: ABCDEFGHIJKLM, has more than 12 chars in title: A320 DLH"},
        IvaoCase{"genericLosesTheRegistration", "A320", {"title = A320 ZZZ", "atc_id = G-ABCD", "texture = DLH"},
                 "ZZZ", "", false, ""},
        IvaoCase{"cargoParking", "A320", {"title = A320 DLH", "atc_parking_types = \"CARGO\"", "texture = DLH"}, "DLH",
                 "", true, ""},
        IvaoCase{"blanksInsideTheQuotes", "A320", {"title = \"  A320 DLH  \"", "texture = DLH"}, "DLH", "", false, "",
                 "removed spaces around title \"  A320 DLH  \" --> \"A320 DLH\""},
        IvaoCase{"missingTextureFolder", "A320", {"title = A320 DLH", "texture = BAW"}, "", "", false,
                 "{}/texture.BAW {} does not exist"},
        IvaoCase{"noTextureKey", "A320", {"title = A320 DLH"}, "", "", false, "{}/texture. {} does not exist"},
        IvaoCase{"textureNameLeavingTheFolder", "A320", {"title = A320 DLH", "texture = ../../../DLH"}, "", "", false,
                 "{} {} texture \"../../../DLH\" is no folder name"},
        IvaoCase{"textureNameWithABackslash", "A320", {"title = A320 DLH", "texture = x\\..\\DLH"}, "", "", false,
                 "{} {} texture \"x\\..\\DLH\" is no folder name"},
        IvaoCase{"missingTitle", "A320", {"texture = DLH"}, "", "", false, "{} {} misses title"},
        IvaoCase{"secondTitle", "A320", {"title = A320 DLH", "title = A320 BAW", "texture = DLH"}, "", "", false,
                 "{} {} has more than one title key"},
        IvaoCase{"dontUseTitle", "A320", {"title = A320 DLH Refused", "texture = DLH"}, "", "", false, ""},
        IvaoCase{"bracketInAComment", "A320", {"title = A320 DLH", "// see [notes]", "texture = DLH"}, "", "", false,
                 "{}/texture. {} does not exist"}),
    [](const ::testing::TestParamInfo<IvaoCase>& info) { return std::string(info.param.name); });

TEST_F(ScanTest, IvaoTitleTakenBeforeIsListedAndUnreadableFilesWarned)
{
    const fs::path folder = dir / "IVAO_MTL/SimObjects/Airplanes/IVAO_A320";
    fs::create_directories(folder / "texture.DLH");
    // Both sections are complete and share a title. The first one takes it, so the second gives no
    // livery and is listed under its own header, [fltsim.1].
    writeCfg(folder / "aircraft.cfg", {"[fltsim.0]", "title = A320 DLH", "texture = DLH", "[fltsim.1]",
                                       "title = A320 DLH", "texture = DLH"});
    ++scanTasksRunning;
    EXPECT_EQ(lf_searchIvaoLiveriesInFile(1, folder / "aircraft.cfg").size(), 1u);
    EXPECT_EQ(incompleteSectionLines,
              std::list<std::string>{gf_pathText(folder) + " [fltsim.1] title already exists: A320 DLH"});

    // The test writes no aircraft.cfg for IVAO_A20N, so the reader returns an empty list and logs
    // a warning. The counter has to come back to 0 after this early end as well.
    ++scanTasksRunning;
    EXPECT_TRUE(lf_searchIvaoLiveriesInFile(1, dir / "IVAO_MTL/SimObjects/Airplanes/IVAO_A20N/aircraft.cfg").empty());
    EXPECT_TRUE(logHas("===> no character set found for " +
                       gf_pathText(dir / "IVAO_MTL/SimObjects/Airplanes/IVAO_A20N/aircraft.cfg") + "\r\n"));
    EXPECT_EQ(scanTasksRunning.load(), 0);
}

} // namespace
} // namespace apv::test
