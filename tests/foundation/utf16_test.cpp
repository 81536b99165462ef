/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions. Valid texts share one table
 * and must convert to each other exactly, while malformed ones must throw Utf8ConversionException.
 * Its direction field tells which conversion failed, 0 for reading UTF-8 and 1 for reading UTF-16;
 * the error code is the same for both.
 */
#include "foundation/errors.h"
#include "foundation/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace apv::win32 {
namespace {

struct RoundTrip {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class Utf16RoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(Utf16RoundTrip, ConvertsBothWays)
{
    const auto& c = GetParam();
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
}

// The split literal keeps the 5 out of the hex escape before it, which would otherwise take it as
// one more digit. The strings with a NUL need their length, as the bare literal would end there.
// In "surrogatePair" four UTF-8 bytes become two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16RoundTrip,
    testing::Values(RoundTrip{"empty", "", u""}, RoundTrip{"ascii", "EDDF 25C", u"EDDF 25C"},
                    RoundTrip{"twoByte", "J\xC3\xBCrgen", u"J\u00FCrgen"},
                    RoundTrip{"threeByte", "\xE2\x82\xAC" "5", u"\u20AC5"},
                    RoundTrip{"surrogatePair", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
                    RoundTrip{"embeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& info) { return info.param.name; });

struct BadUtf8 {
    const char* name;
    std::string bytes;
};

class InvalidUtf8 : public testing::TestWithParam<BadUtf8> {};

TEST_P(InvalidUtf8, ThrowsWithDirectionZeroAndCode1113)
{
    try {
        utf8ToUtf16(GetParam().bytes);
        // Reached only if the call returns. An exception of another type passes the handler below
        // and is reported by GoogleTest as a failure.
        FAIL() << "no exception";
    } catch (const Utf8ConversionException& e) {
        EXPECT_EQ(e.direction, 0);
        EXPECT_EQ(e.errorCode, 1113);
        EXPECT_STREQ(e.what(), "Invalid UTF-8 sequence found in input string.");
    }
}

// Each row breaks the encoding in its own way: 0x28 is no continuation byte, C0 AF spells "/" in
// two bytes where one is enough, ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be
// U+110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(Sequences, InvalidUtf8,
                         testing::Values(BadUtf8{"badContinuation", "\xC3\x28"}, BadUtf8{"truncatedAtEnd", "ab\xC3"},
                                         BadUtf8{"overlong", "\xC0\xAF"}, BadUtf8{"encodedSurrogate", "\xED\xA0\x80"},
                                         BadUtf8{"beyondUnicode", "\xF4\x90\x80\x80"},
                                         BadUtf8{"strayContinuation", "a\x80"}, BadUtf8{"byteFF", "\xFF"}),
                         [](const auto& info) { return info.param.name; });

struct BadUtf16 {
    const char* name;
    std::u16string units;
};

class InvalidUtf16 : public testing::TestWithParam<BadUtf16> {};

TEST_P(InvalidUtf16, ThrowsWithDirectionOneAndCode1113)
{
    try {
        utf16ToUtf8(GetParam().units);
        FAIL() << "no exception";
    } catch (const Utf8ConversionException& e) {
        EXPECT_EQ(e.direction, 1);
        EXPECT_EQ(e.errorCode, 1113);
        EXPECT_STREQ(e.what(), "Invalid UTF-16 sequence found in input string.");
    }
}

// A high surrogate (D800 to DBFF) must be followed at once by a low one (DC00 to DFFF). The
// reversed pair holds both halves but starts with the low one. In "\xD83Dz" the z is no hex digit,
// so it ends the escape and stands as a letter.
INSTANTIATE_TEST_SUITE_P(Sequences, InvalidUtf16,
                         testing::Values(BadUtf16{"loneHighAtEnd", u"ab\xD83D"}, BadUtf16{"highBeforeLetter", u"\xD83Dz"},
                                         BadUtf16{"loneLow", u"a\xDE00"}, BadUtf16{"reversedPair", u"\xDE00\xD83D"}),
                         [](const auto& info) { return info.param.name; });

TEST(Utf8ConversionException, CopyKeepsMessageCodeAndDirection)
{
    try {
        utf16ToUtf8(u"\xD800");
        FAIL() << "no exception";
    } catch (const Utf8ConversionException& e) {
        // An exception may be copied on its way to a handler, so the code and direction have to
        // travel with the message.
        const Utf8ConversionException copy = e;
        EXPECT_STREQ(copy.what(), e.what());
        EXPECT_EQ(copy.errorCode, 1113);
        EXPECT_EQ(copy.direction, 1);
    }
}

} // namespace
} // namespace apv::win32
