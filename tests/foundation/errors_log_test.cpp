/*
 * Checks the texts that exceptions carry and the life of Log.txt from opening to closing. Writers
 * do nothing unless the log is open, and gf_openLog moves earlier logs aside before it starts a
 * new file with a header line. The tests close the log before they read it back. They work in a
 * temporary folder because Log.txt is a relative name. Banner lines are built as plain text and
 * checked without a log.
 */
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/version.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

using namespace apv;

// Code 99 shows its text without a number, while its neighbour 98 keeps the prefix. System errors
// keep theirs even for code 0 and an empty text.
TEST(Errors, MessagesStartWithTheirCode)
{
    EXPECT_STREQ(UserErrorException(41, "x").what(), "41: x");
    EXPECT_STREQ(UserErrorException(99, "Please restart").what(), "Please restart");
    EXPECT_STREQ(UserErrorException(98, "Please restart").what(), "98: Please restart");
    EXPECT_STREQ(UserErrorException(-5, "x").what(), "-5: x");
    EXPECT_STREQ(SysErrorException(40, "x").what(), "sys error 40: x");
    EXPECT_STREQ(SysErrorException(0, "").what(), "sys error 0: ");
}

TEST(Errors, ConversionExceptionCopiesKeepCodeAndDirection)
{
    win32::Utf8ConversionException e("m", 1113, 1);
    // Exceptions may be copied on their way to a handler, so the copy has to carry the text and
    // both fields.
    const auto copy = e;
    EXPECT_STREQ(copy.what(), "m");
    EXPECT_EQ(copy.errorCode, 1113);
    EXPECT_EQ(copy.direction, 1);
    EXPECT_STREQ(win32::makeInputTooLongError().what(),
                 "Input string too long: size_t-length doesn't fit into int.");
}

TEST(Log, WritersBeforeOpenAndAfterCloseWriteNothing)
{
    test::TempDir dir;
    gf_log("early");
    EXPECT_FALSE(std::filesystem::exists("Log.txt"));
    gf_openLog();
    gf_closeLog();
    gf_log("late");
    const auto text = test::readFile("Log.txt");
    EXPECT_EQ(text.find("late"), std::string::npos);
    EXPECT_EQ(text.find("early"), std::string::npos);
}

TEST(Log, HeaderAndPrefixes)
{
    test::TempDir dir;
    gf_openLog();
    gf_logWarning("x");
    gf_logIndented("x");
    gf_logLine("plain");
    gf_log("\nbanner\n");
    gf_closeLog();
    const auto text = test::readFile("Log.txt");
    const auto firstEnd = text.find("\r\n");
    ASSERT_NE(firstEnd, std::string::npos);
    const auto header = text.substr(0, firstEnd);
    // The first 24 characters hold the changing date and time and are left out of the comparison.
    EXPECT_EQ(header.substr(24), " (utc) APVA version " + programVersion.toText() + " for MSFS 2020/2024");
    // Each line feed inside a text becomes CR LF and the call adds one more at the end, so
    // "\nbanner\n" leaves an empty line before and after the word.
    EXPECT_EQ(text.substr(firstEnd + 2), "===> x\r\n          x\r\nplain\r\n\r\nbanner\r\n\r\n");
}

// Each start moves the logs one place on: Log.txt to Log0.txt, and Log0.txt to Log00.txt. At the
// third start run 1 has to leave Log0.txt before run 2 takes that name, or it would be lost.
TEST(Log, ThreeStartsKeepTwoEarlierLogs)
{
    test::TempDir dir;
    gf_openLog();
    gf_log("run 1");
    gf_closeLog();
    EXPECT_FALSE(std::filesystem::exists("Log0.txt"));
    gf_openLog();
    gf_log("run 2");
    gf_closeLog();
    gf_openLog();
    gf_log("run 3");
    gf_closeLog();
    EXPECT_NE(test::readFile("Log.txt").find("run 3"), std::string::npos);
    EXPECT_NE(test::readFile("Log0.txt").find("run 2"), std::string::npos);
    EXPECT_NE(test::readFile("Log00.txt").find("run 1"), std::string::npos);
}

TEST(Log, RotateWithoutDotChangesNothing)
{
    test::TempDir dir;
    test::writeFile("README", "x");
    gf_rotateFile("README");
    // Just one entry in the folder shows that no second file appeared beside README.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST(Log, UnopenableLogThrowsSysError40)
{
    test::TempDir dir;
    // A link into a missing folder cannot be opened, even by root.
    std::filesystem::create_symlink(dir / "missing" / "Log.txt", "Log.txt");
    try {
        gf_openLog();
        FAIL() << "no exception";
    } catch (const SysErrorException& e) {
        EXPECT_STREQ(e.what(), "sys error 40: Failed to write file Log.txt");
    }
    gf_log("nothing");
    EXPECT_FALSE(gf_logIsOpen());
}

TEST(Log, ConcurrentWritersGiveWholeLines)
{
    test::TempDir dir;
    gf_openLog();
    auto writer = [](char c) {
        for (int i = 0; i < 1000; ++i)
            gf_log(std::string(40, c));
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    // Both threads must finish before the log closes, since late writers write nothing and the
    // count would fall short of 2000.
    a.join();
    b.join();
    gf_closeLog();
    const auto text = test::readFile("Log.txt");
    std::size_t pos = text.find("\r\n") + 2;
    int lines = 0;
    while (pos < text.size()) {
        const auto end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const auto line = text.substr(pos, end - pos);
        ASSERT_TRUE(line == std::string(40, 'a') || line == std::string(40, 'b')) << line;
        ++lines;
        pos = end + 2;
    }
    EXPECT_EQ(lines, 2000);
}

struct BannerCase {
    long long width, extra;
    bool leading, trailing;
    std::string text, expected;
};

// Without a title, width and extra add up to a solid row: 70 + 10 = 80 stars. A title of 14
// characters does not fit a width of 10 and comes back bare, even without the leading break that
// was asked for.
TEST(Log, BannerLines)
{
    const std::vector<BannerCase> cases = {
        {70, 0, true, false, "parameters", "\n" + std::string(34, '*') + " parameters " + std::string(34, '*')},
        {70, 10, false, true, "", std::string(80, '*') + "\n"},
        {71, 0, false, false, "x", std::string(35, '*') + " x " + std::string(35, '*')},
        {10, 0, false, false, "a longer title", "a longer title"},
        {10, 0, true, false, "a longer title", "a longer title"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gf_bannerLine(c.width, c.extra, c.leading, c.trailing, c.text), c.expected) << c.text;
}
