/*
 * Checks the program's fixed paths, the conversion between UTF-8 text and Path, the application
 * data lookup through environment variables, and the settings paths that depend on it. The lookup
 * tests set or clear APVA_APPDATA for the whole process and do not restore it, so each prepares
 * its own environment before calling. The settings constants already exist when a test body runs,
 * so their tests change the environment first and examine the values in a child process, which
 * answers through its exit code or error output.
 */
#include "foundation/paths.h"

#include "foundation/errors.h"
#include "foundation/path_text.h"
#include "foundation/text_files.h"
#include "foundation/shell_folders.h"
#include "support/read_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace apv {
namespace {

namespace fs = std::filesystem;

struct PathCase {
    const Path* path;
    const char* text;
};

TEST(Paths, JoinedPathsAreRelativeToTheWorkingFolder)
{
    const PathCase cases[] = {
        {&mySimaddonFolder, "airports/my_simaddon"},
        {&myThirdpartyFolder, "airports/my_thirdparty"},
        {&mySimaddon2024Folder, "airports/my_simaddon2024"},
        {&myThirdparty2024Folder, "airports/my_thirdparty2024"},
        {&myParkAirportsFile, "airports/my_park_airports.txt"},
        {&learnedFolder, "airports/learned"},
        {&learnedStockFolder, "airports/learned/stock"},
        {&learnedSimaddonFolder, "airports/learned/simaddon"},
        {&learnedThirdpartyFolder, "airports/learned/thirdparty"},
        {&learned2024Folder, "airports/learned2024"},
        {&learned2024StockFolder, "airports/learned2024/stock"},
        {&learned2024SimaddonFolder, "airports/learned2024/simaddon"},
        {&learned2024ThirdpartyFolder, "airports/learned2024/thirdparty"},
        {&myRegcodesFolder, "input/my_regcodes"},
        {&aigRegcodesFile, "input/AIG-regcodes.xml"},
        {&archiveFolder, "archive"},
        {&outputInfoFolder, "output/info"},
        {&outputErrorsFolder, "output/errors"},
        {&liveriesScannedFile, "output/LiveriesScanned.xml"},
        {&airportsScanLogFile, "output/info/AirportsScanLog.txt"},
        {&noFltsimSectionReportFile, "output/info/AircraftCfgWithNoFltsimSection.txt"},
        {&airlineModelConversionsReportFile, "output/info/AirlineModelConversions.txt"},
        {&liveriesSkippedReportFile, "output/info/LiveriesSkippedOnPriority.txt"},
        {&inlineRegcodesReportFile, "output/errors/InlineRegcodes.txt"},
        {&invalidAirlineCodesReportFile, "output/errors/InvalidAirlineCodes.txt"},
        {&invalidAircraftCodesReportFile, "output/errors/InvalidAircraftCodes.txt"},
        {&fixesReportFile, "output/errors/Fixes.txt"},
        {&invalidAircraftCfgReportFile, "output/errors/InvalidAircraftCfgFiles.txt"},
        {&incompleteFltsimReportFile, "output/errors/IncompleFltsimSections.txt"},
        {&callsign2ObjectIdFile, "Callsign2ObjectId.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.path->string(), c.text);
        // A relative path resolves against whatever folder is current when it is used. The
        // streamed text names the failing row.
        EXPECT_TRUE(c.path->is_relative()) << c.text;
    }
}

TEST(PathText, KeepsEveryCharacterBothWays)
{
    // Mixes two-byte and three-byte UTF-8 sequences with a slash, so a conversion through a
    // narrower character set would lose something.
    const std::string name = "Fl\xC3\xBCghafen \xE2\x9C\x88/\xE6\x88\x90\xE7\x94\xB0.xml";
    const Path p = gf_utf8Path(name);
    EXPECT_EQ(gf_pathText(p), name);
    EXPECT_EQ(gf_pathText(p.filename()), "\xE6\x88\x90\xE7\x94\xB0.xml");
}

TEST(SpecialFolderPath, GivesTheCurrentNonAsciiFolder)
{
    const std::string profile = "/home/J\xC3\xB6rg \xC3\x85se/AppData/Roaming";
    ::setenv("APVA_APPDATA", profile.c_str(), 1);
    EXPECT_EQ(gf_pathText(gf_specialFolderPath(win32::CSIDL_APPDATA)), profile);
    ::setenv("APVA_APPDATA", "/elsewhere", 1);
    // The same id must now give the new value, so a result kept from the first call would fail
    // here.
    EXPECT_EQ(gf_specialFolderPath(win32::CSIDL_APPDATA), Path("/elsewhere"));
}

TEST(SpecialFolderPath, ANameThatIsNotTextIsRaised)
{
    ::setenv("APVA_APPDATA", "/home/J\xF6rg", 1);
    // The byte F6 can never occur in UTF-8, whose lead bytes end at F4. The lookup must throw
    // rather than return a damaged path.
    EXPECT_THROW(gf_specialFolderPath(win32::CSIDL_APPDATA), win32::Utf8ConversionException);
}

TEST(SpecialFolderPath, FailureGivesAnEmptyPath)
{
    ::unsetenv("APVA_APPDATA");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    EXPECT_TRUE(gf_specialFolderPath(win32::CSIDL_APPDATA).empty());
    // An unknown id is reported like a missing folder, by an empty path and no exception, so
    // callers have to test empty().
    EXPECT_TRUE(gf_specialFolderPath(12345).empty());
}

// settingsFolder is built before main, so these run in a fresh copy of the
// program that starts with the environment set here.
class SettingsFolderDeathTest : public testing::Test {
protected:
    // The threadsafe style starts the program again, which rebuilds the constants from the
    // inherited environment. A plain fork would keep the parent's settingsFolder. GoogleTest
    // restores flags after each test, hence the setting here.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SettingsFolderDeathTest, LiesInsideANonAsciiProfileAndHoldsParametersXml)
{
    // The fresh copy inherits the variable and must not choose another folder.
    const char* inherited = std::getenv("APVA_TEST_PROFILE");
    // The child runs this body again under its own process id. If the parent is 100 and the child
    // 101, a fresh name would end in 101 while settingsFolder was built from the one ending in
    // 100, and the comparison would fail.
    const fs::path profile = inherited ? fs::path(inherited)
                                       : fs::temp_directory_path() /
                                             gf_utf8Path("apva-J\xC3\xB6rg-\xC3\x85se-" + std::to_string(::getpid()));
    ::setenv("APVA_TEST_PROFILE", profile.c_str(), 1);
    ::setenv("APVA_APPDATA", profile.c_str(), 1);
    // Changes to variables in the child never reach the parent, so the outcome travels as exit
    // code 0 or 1, and the written file stays on disk for the parent to read.
    EXPECT_EXIT(
        {
            bool ok = settingsFolder == profile / "APVA" &&
                      parametersXmlPath == gf_pathText(profile / "APVA" / "parameters.xml");
            fs::create_directories(settingsFolder);
            ok = ok && gf_writeTextFile("<parameters/>", gf_utf8Path(parametersXmlPath), true);
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The text was handed over without a line end, so the CR LF comes from the writing function.
    // Only the parent gets this far, because _Exit ends the child.
    EXPECT_EQ(test::readFile(profile / "APVA" / "parameters.xml"), "<parameters/>\r\n");
    fs::remove_all(profile);
}

TEST_F(SettingsFolderDeathTest, WithoutAppDataIsTheRelativeApvaFolder)
{
    ::unsetenv("APVA_APPDATA");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    // Joining an empty path with APVA adds no leading slash, so the result stays relative instead
    // of landing in the root.
    EXPECT_EXIT(std::_Exit(settingsFolder == Path("APVA") && parametersXmlPath == "APVA/parameters.xml" ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

// The settings never go to the working folder's APVA for want of a readable
// %APPDATA%: the program stops at once and says why.
TEST_F(SettingsFolderDeathTest, AnAppDataNameThatIsNotTextStopsTheProgram)
{
    ::setenv("APVA_APPDATA", "/home/J\xF6rg", 1);
    // The child should stop while building its constants, before this statement. If it did get
    // here, exit code 0 would not count as a death and the test would fail.
    EXPECT_DEATH(std::_Exit(0), "Invalid UTF-8 sequence found in input string");
}

} // namespace
} // namespace apv
