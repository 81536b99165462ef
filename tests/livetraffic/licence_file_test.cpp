/*
 * Runs the licence lookup on real files in a temporary folder and compares its results: the error
 * code, the key left in rtLicenseKey and the text in the log. One candidate file lies below the
 * folder that APVA_APPDATA names, the other in the working folder. A table covers which file wins
 * and how its content is read, and the single tests after it pin the exact messages. The
 * environment variable and the log must be set up before the lookup runs.
 */
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/path_text.h"
#include "livetraffic/licence_file.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace apv;

namespace {

class LicenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("APVA_APPDATA", (dir / "appdata").c_str(), 1);
        // The folder exists in each test, so cases without an application file test a missing
        // file, not a missing folder.
        std::filesystem::create_directories(dir / "appdata" / "InsideSystems");
        gf_openLog();
    }
    // Runs before the members are destroyed, so the log is closed by the time dir goes.
    void TearDown() override { gf_closeLog(); }

    std::filesystem::path appFile() const { return dir / "appdata" / "InsideSystems" / "RealTraffic.lic"; }
    std::filesystem::path workFile() const { return dir / "RealTraffic.lic"; }
    // Reads the file anew at each call, while the log is still open, so the tests need its lines
    // to have reached the disk.
    std::string log() const { return test::readFile(dir / "Log.txt"); }

    // The code of the user error gf_findRtLicense throws, 0 when none.
    int findCode(std::string* message = nullptr)
    {
        try {
            gf_findRtLicense();
        } catch (const UserErrorException& e) {
            if (message != nullptr)
                *message = e.what();
            // stoi stops at the colon: "900: You have two ..." gives 900. A message without a
            // leading number would throw here and fail the test.
            return std::stoi(e.what());
        }
        return 0;
    }

    test::TempDir dir;
};

// An absent file and an empty one are different cases: with neither file the code is 899, with an
// empty application file it is 901. key and fromApp are compared just for code 0.
struct Case {
    const char* name;
    std::optional<std::string> app;  // file content, none: no file
    std::optional<std::string> work;
    int code;                        // 0: success
    const char* key;                 // rtLicenseKey after success
    bool fromApp;                    // the log names the application's file
};

// GoogleTest finds this by argument lookup and shows the case's name in failures instead of the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string keyA = R"({"License":"AAA-111","Name":"x"})";
const std::string keyB = R"({"License":"BBB-222"})";

class LicenceChoice : public LicenceTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LicenceChoice, ChoosesTheFileAndReadsItsKey)
{
    const Case& c = GetParam();
    if (c.app)
        test::writeFile(appFile(), *c.app);
    if (c.work)
        test::writeFile(workFile(), *c.work);
    EXPECT_EQ(findCode(), c.code);
    const std::string text = log();
    if (c.code == 0) {
        EXPECT_EQ(rtLicenseKey, c.key);
        // The log gives the application's file with its full path, but the working folder's file
        // by its bare name.
        const std::string named = gf_pathText(c.fromApp ? appFile() : std::filesystem::path("RealTraffic.lic"));
        EXPECT_NE(text.find("Your RealTraffic license was taken from \"" + named + "\""), std::string::npos) << text;
    } else {
        // rtLicenseKey is a global, so a key left by an earlier successful case would show up
        // here.
        EXPECT_TRUE(rtLicenseKey.empty());
    }
    // Two files with different text are not yet a conflict: in WorkHoldsTemplate the template does
    // not count as a second key.
    if (c.code != 900) {
        EXPECT_EQ(text.find("Two different RT licenses"), std::string::npos);
    }
    // The key never reaches the log.
    for (const char* secret : {"AAA-111", "BBB-222"})
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
}

// An application file with an empty key ends in 899 even beside a valid working file. A missing or
// null License succeeds with "?", while a number, object or list gives 901. The lambda turns the
// case names into test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Files, LicenceChoice,
    ::testing::Values(
        Case{"OnlyApp", keyA, std::nullopt, 0, "AAA-111", true},
        Case{"OnlyWork", std::nullopt, keyB, 0, "BBB-222", false},
        Case{"Neither", std::nullopt, std::nullopt, 899, "", false},
        Case{"BothSame", keyA, keyA, 0, "AAA-111", true},
        Case{"BothDifferent", keyA, keyB, 900, "", false},
        Case{"WorkHoldsTemplate", keyA, rtLicenseTemplate, 0, "AAA-111", true},
        Case{"AppEmptyKeyWorkValid", R"({"License":""})", keyB, 899, "", false},
        Case{"AppWithoutLicenseMember", R"({"Name":"x"})", std::nullopt, 0, "?", true},
        Case{"AppNullLicense", R"({"License":null})", std::nullopt, 0, "?", true},
        Case{"OnlyWorkTemplate", std::nullopt, rtLicenseTemplate, 899, "", false},
        Case{"BlanksKept", R"({"License":"  AAA-111 "})", std::nullopt, 0, "  AAA-111 ", true},
        Case{"SeveralLines", "{\r\n\"License\":\"AAA-111\"\r\n}\r\n", std::nullopt, 901, "", false},
        Case{"EmptyFile", "", std::nullopt, 901, "", false},
        Case{"LicenseNotText", R"({"License":12345})", std::nullopt, 901, "", false},
        // Empty, but no text: not the missing key's "?".
        Case{"LicenseEmptyObject", R"({"License":{}})", std::nullopt, 901, "", false},
        Case{"LicenseEmptyList", R"({"License":[]})", std::nullopt, 901, "", false},
        Case{"CrLfAfterLine", keyA + "\r\n", std::nullopt, 0, "AAA-111", true}),
    [](const auto& info) { return info.param.name; });

TEST_F(LicenceTest, TwoDifferentKeysAreLoggedWithBothPaths)
{
    test::writeFile(appFile(), keyA);
    test::writeFile(workFile(), keyB);
    std::string message;
    EXPECT_EQ(findCode(&message), 900);
    EXPECT_EQ(message, "900: You have two different RT licenses? One from the RealTraffic app and one here, see "
                       "the Log.txt.");
    // Searched as one block, so the order of the two paths and the CR LF line ends are checked
    // too.
    const std::string expected = "\r\n\r\n===> Two different RT licenses found:\r\n\"" + gf_pathText(appFile()) +
                                 "\"\r\n\"RealTraffic.lic\"\r\nDelete the one that is outdated, probably from the "
                                 "RT app you are no longer using and updating?\r\n\r\n";
    EXPECT_NE(log().find(expected), std::string::npos) << log();
}

TEST_F(LicenceTest, NoValidKeyNamesTheFileAndWhatItHeld)
{
    test::writeFile(workFile(), rtLicenseTemplate);
    std::string message;
    EXPECT_EQ(findCode(&message), 899);
    EXPECT_EQ(message, "899: No RealTraffic license found, note that no license usage of APVA has been "
                       "discontinued ...");
    EXPECT_NE(log().find("No valid RT license in your file: \"RealTraffic.lic\", license: \"fill in your license "
                         "here\""),
              std::string::npos);
}

TEST_F(LicenceTest, ParseErrorNamesTheFileButNotTheKey)
{
    // The parser's own text would quote the last token it read: the key.
    test::writeFile(appFile(), R"({"License":"SECRET-KEY-99)");
    std::string message;
    EXPECT_EQ(findCode(&message), 901);
    // rfind from position 0 can match just at the start, so this tests a prefix: 0 when it fits,
    // npos otherwise.
    EXPECT_EQ(message.rfind("901: no license found in " + gf_pathText(appFile()) + " ", 0), 0u) << message;
    EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
    EXPECT_EQ(log().find("SECRET"), std::string::npos);
}

TEST_F(LicenceTest, TemplateIsOneLineWithoutLineEndInTheWorkingFolder)
{
    lf_createRtLicenseFile();
    EXPECT_EQ(test::readFile(workFile()), R"({"License":"fill in your license here","Name":"not relevant"})");
    EXPECT_FALSE(std::filesystem::exists(appFile()));
    EXPECT_NE(log().find("A RealTraffic license file \"RealTraffic.lic\" created to fill in your license"),
              std::string::npos);
    // The template itself is no licence.
    EXPECT_EQ(findCode(), 899);
}

TEST_F(LicenceTest, UnreadableFileGivesEmptyKey)
{
    // Reading a missing file on its own throws nothing.
    EXPECT_EQ(lf_readLicenseFile(dir / "missing.lic"), "");
}

} // namespace
