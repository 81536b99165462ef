/*
 * Checks how version texts are parsed and ordered, how lines are read from a stream, and how
 * downloads behave against a local HTTP server. The parsing tests only call functions, while the
 * download tests share a fixture that serves a subfolder of its work folder and points the global
 * base URL at it. Such a test first puts a file or a misbehaviour on the server, then downloads
 * through a curl handle and looks at the result, the written file or the log. The time limits are
 * globals as well, so the fixture puts them back after each test.
 */
#include "download_server.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "refdata/download.h"
#include "refdata_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sstream>

namespace apv {
namespace {

using test::readFile;
using test::writeFile;

struct ParseCase {
    const char* text;
    Version expected;
};

TEST(VersionText, ParsesBothFormsAndKeepsWhatWasReadBeforeAFailure)
{
    // The fields are read in the order major, minor, patch, and the first one that cannot be read
    // ends the reading with the rest at 0. So a minor given as the text "8" yields 10.0.0,
    // although the patch after it is a good 3.
    const ParseCase cases[] = {
        {"10.8.3", {10, 8, 3}},
        {"10-8-3", {10, 8, 3}},  // any one character between the numbers
        {"10.10.0", {10, 10, 0}},
        {"", {0, 0, 0}},
        {"10.9", {0, 0, 0}},     // no match, and a bare JSON number has no members
        {"10.8.3 beta", {0, 0, 0}},
        {R"({"major":10,"minor":9})", {10, 9, 0}},
        {R"({"major":10,"minor":8,"patch":3})", {10, 8, 3}},
        {R"({"major":10,"minor":"8","patch":3})", {10, 0, 0}},
        {R"({"major":99999999999,"minor":1,"patch":1})", {0, 0, 0}},
        {"10.99999999999.1", {10, 0, 0}}, // the overflowing field stops the reading
        {"not json", {0, 0, 0}},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(gf_parseVersion(c.text), c.expected) << c.text;
}

// The split of "(\d+).(\d+).(\d+)" over the whole line, as a backtracking
// pattern matcher takes it, for texts of digits, dots, dashes and letters.
TEST(VersionText, SplitsLikeThePatternItStandsFor)
{
    // The dots are not escaped, so a digit can be the separator too. The groups are greedy from
    // the left: "12345" splits into 1, 3 and 5, and "123456" into 12, 4 and 6.
    const std::regex pattern(R"((\d+).(\d+).(\d+))");
    const std::string alphabet = "0123456789..-x";
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int n = 0; n < 20000; ++n) {
        // Lengths run from 0 to 9. Two separators and two other numbers take at least 4
        // characters, so no number has more than 5 digits and std::stoi below cannot overflow.
        std::string text(random() % 10, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        Version expected;
        std::smatch m;
        if (std::regex_match(text, m, pattern))
            expected = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
        ASSERT_EQ(gf_parseVersion(text), expected) << text;
    }
    // A first line of a hundred thousand digits that does not match is read in one pass.
    EXPECT_EQ(gf_parseVersion(std::string(100000, '1') + "x"), Version{});
    // Here a good version comes first and only the last character spoils it. The whole line has to
    // match, so not even the leading 1.2 is kept, unlike in a line that matches but has a field
    // that overflows.
    EXPECT_EQ(gf_parseVersion("1.2.3" + std::string(100000, '0') + "x"), Version{});
}

TEST(VersionText, DigestComesOnlyFromTheJsonForm)
{
    const std::string digest(64, 'a');
    // A digest in capitals comes back in lower case, so digests can be compared as plain texts.
    EXPECT_EQ(gf_parseVersionRecord(R"({"major":1,"minor":2,"patch":3,"sha256":")" + std::string(64, 'A') + "\"}").digest,
              digest);
    // A digest that is not 64 characters long is dropped, here one of 3.
    EXPECT_EQ(gf_parseVersionRecord(R"({"major":1,"minor":2,"patch":3,"sha256":"abc"})").digest, "");
    // A record that fails before its patch carries no digest either.
    EXPECT_EQ(gf_parseVersionRecord(R"({"major":1,"minor":2,"sha256":")" + digest + "\"}").digest, "");
    EXPECT_EQ(gf_parseVersionRecord("1.2.3").digest, "");
}

TEST(VersionOrder, ComparesNumbersNotTexts)
{
    // As texts these would sort the other way round, because '9' comes after '1'.
    EXPECT_LT((Version{10, 9, 9}), (Version{10, 10, 0}));
    EXPECT_LT((Version{10, 8, 5}), (Version{10, 9, 0}));
    EXPECT_LT((Version{9, 99, 99}), (Version{10, 0, 0}));
    EXPECT_FALSE((Version{10, 8, 2}) < (Version{10, 8, 2}));
    EXPECT_EQ((Version{10, 10, 0}).toText(), "10.10.0");
}

TEST(ReadLines, DropsCarriageReturnsAndClearsTheStream)
{
    std::istringstream in("first\r\nsecond\nlast");
    const auto lines = gf_readLinesToList(in);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "last"}));
    // Reading to the end sets the stream's end and fail bits. They must be cleared again, or a
    // caller could not go on using the stream.
    EXPECT_TRUE(in.good());
}

class Downloads : public test::WorkFolder {
protected:
    void SetUp() override
    {
        test::WorkFolder::SetUp();
        std::filesystem::create_directories(dir / "served/release");
        server.start();
        downloadBaseUrl = server.baseUrl();
    }
    void TearDown() override
    {
        // The server stops before the base class tears down the folder it serves from.
        server.stop();
        downloadStallSeconds = stallSeconds;
        downloadSmallFileSeconds = smallFileSeconds;
        downloadPackageSeconds = packageSeconds;
        test::WorkFolder::TearDown();
    }
    void serve(const std::string& path, const std::string& content) { writeFile(dir / "served" / path, content); }
    // These copies are taken when the fixture is constructed, before a test body can shorten a
    // limit. GoogleTest builds a new fixture for each test, and TearDown writes the values back.
    const long stallSeconds = downloadStallSeconds;
    const long smallFileSeconds = downloadSmallFileSeconds;
    const long packageSeconds = downloadPackageSeconds;
    Version versionAt(const std::string& path)
    {
        CurlHandle handle = gf_newCurlHandle();
        return gf_downloadVersion(handle.get(), downloadBaseUrl + path);
    }

    // The folder comes from the base class, which is constructed before this member.
    standin::DownloadServer server{dir / "served"};
};

TEST_F(Downloads, FetchesAFileByteForByte)
{
    // The factor 7 is odd, so the bytes run through all 256 values, zero, carriage return and line
    // feed among them. A text-mode write or a stop at a zero byte would show in the comparison.
    std::string bytes;
    for (int i = 0; i < 300000; ++i)
        bytes += static_cast<char>(i * 7);
    serve("blob.bin", bytes);
    CurlHandle handle = gf_newCurlHandle();
    ASSERT_TRUE(gf_downloadFile(handle.get(), downloadBaseUrl + "blob.bin", dir / "blob.bin", true));
    EXPECT_EQ(readFile(dir / "blob.bin"), bytes);
}

TEST_F(Downloads, AnswersOutside2xxFail)
{
    // This file exists and would download well, so a false for moved.txt shows that the redirect
    // counts as a failure and is not followed.
    serve("target.txt", "the real file");
    server.redirect("moved.txt", downloadBaseUrl + "target.txt");
    server.fail("broken.txt", 500);
    struct Case {
        const char* path;
    } cases[] = {{"missing.txt"}, {"moved.txt"}, {"broken.txt"}};
    CurlHandle handle = gf_newCurlHandle();
    for (const Case& c : cases) {
        EXPECT_FALSE(gf_downloadFile(handle.get(), downloadBaseUrl + c.path, dir / "out.txt", true)) << c.path;
        // The redirect's body is never taken for the file.
        EXPECT_EQ(readFile(dir / "out.txt").find("the real file"), std::string::npos);
    }
}

TEST_F(Downloads, AStalledServerEndsTheDownload)
{
    downloadStallSeconds = 1;
    server.stall("slow.bin");
    CurlHandle handle = gf_newCurlHandle();
    EXPECT_FALSE(gf_downloadFile(handle.get(), downloadBaseUrl + "slow.bin", dir / "slow.bin", true));
}

// Ten bytes a second keep above the stall limit; the total limit of the
// transfer's kind ends it all the same, and a package may take longer.
TEST_F(Downloads, ATricklingServerEndsTheDownloadAtTheLimitOfItsKind)
{
    // Twenty bytes at 100 ms each take about 2 seconds: past the limit of 1 for small files, well
    // within the 30 for packages.
    downloadSmallFileSeconds = 1;
    downloadPackageSeconds = 30;
    server.trickle("slow.xml", std::string(20, 'x'), std::chrono::milliseconds(100));
    CurlHandle handle = gf_newCurlHandle();
    EXPECT_FALSE(gf_downloadFile(handle.get(), downloadBaseUrl + "slow.xml", dir / "slow.xml", false));
    // The reason is libcurl's own text for a timeout, so the log line shows that the limit ended
    // the transfer and not a broken connection.
    EXPECT_TRUE(logHas("download of " + downloadBaseUrl + "slow.xml failed: Timeout was reached")) << logText();
    EXPECT_TRUE(gf_downloadFile(handle.get(), downloadBaseUrl + "slow.xml", dir / "slow.zip", true,
                                DownloadKind::Package));
    EXPECT_EQ(readFile(dir / "slow.zip"), std::string(20, 'x'));
}

TEST_F(Downloads, AnUnwritableTargetIsLoggedAndFails)
{
    serve("a.txt", "a");
    CurlHandle handle = gf_newCurlHandle();
    // Missing parent folders are not created for the target.
    EXPECT_FALSE(gf_downloadFile(handle.get(), downloadBaseUrl + "a.txt", dir / "no/such/folder/a.txt", true));
    EXPECT_TRUE(logHas("could not open output file: "));
    EXPECT_FALSE(gf_downloadFile(nullptr, downloadBaseUrl + "a.txt", dir / "a.txt", true));
}

TEST_F(Downloads, VersionFileGivesItsFirstLineAndIsRemoved)
{
    // The carriage return has to go before the parsing, because a line matches only as a whole.
    serve("release/version.json", "10.9.1\r\nanything else\r\n");
    EXPECT_EQ(versionAt("release/version.json"), (Version{10, 9, 1}));
    EXPECT_FALSE(std::filesystem::exists(dir / versionJsonFileName));

    serve("release/version.json", "");
    EXPECT_EQ(versionAt("release/version.json"), Version{});
}

TEST_F(Downloads, AMissingVersionFileWarnsWithItsUrl)
{
    // The result is the same 0.0.0 as for an empty file, so the failure has to be told by the log.
    EXPECT_EQ(versionAt("release/version.json"), Version{});
    EXPECT_TRUE(logHas("===> downloading \"" + downloadBaseUrl + "release/version.json\" failed"));
}

TEST(DownloadBase, StockFilesFollowTheEdition)
{
    downloadBaseUrl = "http://127.0.0.1:1/";
    // Only with both the parameter and the argument false is it the MSFS2024 folder; either one
    // alone switches to MSFS.
    msfs2020Par.value = false;
    EXPECT_EQ(gf_airportDataBaseUrl(false), "http://127.0.0.1:1/MSFS2024/");
    EXPECT_EQ(gf_airportDataBaseUrl(true), "http://127.0.0.1:1/MSFS/");
    msfs2020Par.value = true;
    EXPECT_EQ(gf_airportDataBaseUrl(false), "http://127.0.0.1:1/MSFS/");
}

} // namespace
} // namespace apv
