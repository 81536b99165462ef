/*
 * Writes small files byte by byte and checks which encoding is detected from their first bytes and
 * which lines come back as text. Reading takes the encoding as an argument, so detection runs
 * first and its result is passed on; the tests for broken input skip that step and name the
 * encoding themselves. The files have relative names, which works because TempDir, also held
 * inside LogCapture, makes a fresh folder the working folder. Log texts are compared whole, so a
 * changed wording fails here.
 */
#include "foundation/encoding.h"

#include "log_capture.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace apv {
namespace {

using test::TempDir;
using test::writeFile;

struct MarkCase {
    const char* name;
    std::string bytes;
    FileEncoding expected;
};

class DetectEncoding : public testing::TestWithParam<MarkCase> {};

// Two bytes decide: EF BB already counts as the UTF-8 mark, while a single FF is too short for a
// mark and gives plain.
TEST_P(DetectEncoding, ReadsTheFirstTwoBytes)
{
    TempDir dir;
    writeFile("f.txt", GetParam().bytes);
    EXPECT_EQ(gf_detectEncoding("f.txt"), GetParam().expected);
}

// Some literals are split because a hex escape takes in every hex digit that follows: "\xFE"
// joined with "a" would be read as one oversized escape. An x ends the escape, so "\xC3\xA4x" can
// stay whole.
INSTANTIATE_TEST_SUITE_P(
    Marks, DetectEncoding,
    testing::Values(MarkCase{"empty", "", encodingPlain}, MarkCase{"oneByte", "\xFF", encodingPlain},
                    MarkCase{"plain", "ab", encodingPlain}, MarkCase{"utf16Le", "\xFF\xFE" "a", encodingUtf16Le},
                    MarkCase{"utf16Be", "\xFE\xFF", encodingUtf16Be}, MarkCase{"utf8MarkWhole", "\xEF\xBB\xBF" "a", encodingUtf8Mark},
                    MarkCase{"utf8MarkTwoBytes", "\xEF\xBB", encodingUtf8Mark},
                    MarkCase{"utf8WithoutMark", "\xC3\xA4x", encodingPlain}),
    [](const auto& info) { return info.param.name; });

TEST(DetectEncodingMissing, GivesFiveAndOneLogLine)
{
    test::LogCapture log;
    EXPECT_EQ(gf_detectEncoding("missing.txt"), encodingNotOpened);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot open file missing.txt for character encoding, err: 2"});
}

// Puts the low byte of each unit first, so "ab" becomes FF FE 61 00 62 00. A character beyond 16
// bits is already two units in the string and needs no extra step.
std::string utf16Le(const std::u16string& text, bool mark = true)
{
    std::string bytes = mark ? "\xFF\xFE" : "";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The same with the high byte first: "a" becomes 00 61 after the mark FE FF.
std::string utf16Be(const std::u16string& text)
{
    std::string bytes = "\xFE\xFF";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit >> 8));
        bytes.push_back(static_cast<char>(unit & 0xFF));
    }
    return bytes;
}

struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class ReadLinesByEncoding : public testing::TestWithParam<LinesCase> {};

// The encoding comes from the file itself, as the livery scan does it.
TEST_P(ReadLinesByEncoding, GivesUtf8LinesWithoutLineEnds)
{
    TempDir dir;
    writeFile("aircraft.cfg", GetParam().bytes);
    // The line already present must survive, which shows that reading appends to the vector and
    // does not clear it.
    std::vector<std::string> lines{"kept"};
    ASSERT_TRUE(gf_readLinesByEncoding(gf_detectEncoding("aircraft.cfg"), "aircraft.cfg", lines));
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), GetParam().lines.begin(), GetParam().lines.end());
    EXPECT_EQ(lines, expected);
}

// Without content after the mark, UTF-8 gives one empty line but UTF-16 gives none, and an empty
// plain file gives none either. Plain bytes pass through unconverted, so E9 stays E9, while the
// UTF-16 unit 00E9 becomes C3 A9. A carriage return is dropped only in front of a line feed.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadLinesByEncoding,
    testing::Values(
        LinesCase{"utf16LeCrLf", utf16Le(u"ab\r\ncd"), {"ab", "cd"}},
        LinesCase{"utf16BeCrLf", utf16Be(u"ab\r\ncd"), {"ab", "cd"}},
        LinesCase{"utf16EmptyLineStays", utf16Le(u"a\r\n\r\nb\r\n"), {"a", "", "b"}},
        LinesCase{"utf16LfOnly", utf16Le(u"a\nb\n"), {"a", "b"}},
        LinesCase{"utf16MarkOnly", utf16Le(u""), {}},
        LinesCase{"utf16SurrogatePair", utf16Le(u"x\U0001F600\u00E9"), {"x\xF0\x9F\x98\x80\xC3\xA9"}},
        LinesCase{"utf8MarkDropped", "\xEF\xBB\xBF" "abc\r\ndef", {"abc", "def"}},
        LinesCase{"utf8MarkOnly", "\xEF\xBB\xBF", {""}},
        LinesCase{"plainCrLf", "[fltsim.0]\r\ntitle=A\r\n", {"[fltsim.0]", "title=A"}},
        LinesCase{"plainLastLineWithoutEnd", "a\nb", {"a", "b"}},
        LinesCase{"plainCrInsideLineKept", "a\rb\r\n", {"a\rb"}},
        LinesCase{"plainEightBitBytesKept", "caf\xE9\r\n", {"caf\xE9"}},
        LinesCase{"plainEmpty", "", {}}),
    [](const auto& info) { return info.param.name; });

TEST(DetectEncodingMissing, FolderDoesNotOpen)
{
    // LogCapture brings its own temporary working folder, so "sub" is created there.
    test::LogCapture log;
    std::filesystem::create_directory("sub");
    EXPECT_EQ(gf_detectEncoding("sub"), encodingNotOpened);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ReadLinesByEncodingFaults, MissingFileOrFolderGivesFalseForEveryEncoding)
{
    TempDir dir;
    std::filesystem::create_directory("sub.cfg");
    for (FileEncoding e : {encodingPlain, encodingUtf16Le, encodingUtf16Be, encodingUtf8Mark, encodingUtf8,
                           encodingNotOpened}) {
        std::vector<std::string> lines;
        EXPECT_FALSE(gf_readLinesByEncoding(e, "missing.cfg", lines)) << e;
        EXPECT_FALSE(gf_readLinesByEncoding(e, "sub.cfg", lines)) << e;
        EXPECT_TRUE(lines.empty());
    }
}

struct BrokenUtf16 {
    const char* name;
    std::string bytes;
    std::vector<std::string> kept;
};

class ReadLinesBrokenUtf16 : public testing::TestWithParam<BrokenUtf16> {};

// A line counts only once it is complete and converted: with the odd byte at the end, "ok" is kept
// and the unfinished "ab" is not. Both faults give false and the same single log line.
TEST_P(ReadLinesBrokenUtf16, StopsShowsTheCodeAndKeepsEarlierLines)
{
    test::LogCapture log;
    writeFile("bad.cfg", GetParam().bytes);
    std::vector<std::string> lines;
    EXPECT_FALSE(gf_readLinesByEncoding(encodingUtf16Le, "bad.cfg", lines));
    EXPECT_EQ(lines, GetParam().kept);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"conversion from error from utf16 to utf8, code: 1113"});
}

INSTANTIATE_TEST_SUITE_P(Files, ReadLinesBrokenUtf16,
                         testing::Values(BrokenUtf16{"loneSurrogateInSecondLine", utf16Le(u"ok\r\nb\xD800x\r\nc"), {"ok"}},
                                         BrokenUtf16{"danglingOddByte", utf16Le(u"ok\r\nab") + "c", {"ok"}}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace apv
