/*
 * Checks the text helpers and the integer parser against small tables of inputs and exact results.
 * Most tables are looped over inside one test and stream the input into the failure message, since
 * a loop gives no other clue to which row failed. The list splitter runs as a parameterised suite
 * instead, and one table there serves both the comma and the semicolon form. Variables that a
 * helper changes through a reference or pointer are set anew in each pass, so no row depends on
 * the one before.
 */
#include "foundation/int_parse.h"
#include "foundation/strings.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace apv;

using Items = std::vector<std::string>;

TEST(Trim, DropsOnlyTheFourWhiteSpaceCharacters)
{
    EXPECT_EQ(gf_trim(" \tx y\r\n"), "x y");
    EXPECT_EQ(gf_trim("   "), "");
    EXPECT_EQ(gf_trim(""), "");
    // Vertical tab and form feed are not white space here.
    EXPECT_EQ(gf_trim("\vx\f"), "\vx\f");
}

struct SplitCase {
    const char* text;
    Items items;
};

// GoogleTest finds this overload through the namespace of SplitCase and prints a failing parameter
// with it; without it the report would show the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class SplitComma : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitComma, ItemsBetweenSeparators)
{
    EXPECT_EQ(gf_splitComma(GetParam().text), GetParam().items);
    // Swaps the separators so that the same rows test the semicolon splitter: "a,,b" becomes
    // "a;;b" and must give the same three items.
    std::string semicolons = GetParam().text;
    for (auto& c : semicolons)
        if (c == ',')
            c = ';';
        else if (c == ';')
            c = ',';
    EXPECT_EQ(gf_splitSemicolon(semicolons), GetParam().items) << semicolons;
}

// Items are trimmed, and each separator ends one, even an empty one. Text after the last separator
// counts if it has at least one character before trimming, so "a,b," gives two items but "a, "
// gives "a" and an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, SplitComma,
                         testing::Values(SplitCase{"", {}}, SplitCase{" a , b ", {"a", "b"}},
                                         SplitCase{"a,b,", {"a", "b"}}, SplitCase{",a", {"", "a"}},
                                         SplitCase{"a,,b", {"a", "", "b"}}, SplitCase{",", {""}},
                                         SplitCase{"a, ", {"a", ""}}, SplitCase{"a", {"a"}},
                                         SplitCase{"  ", {""}}));

TEST(SplitCommaSortedList, SortsByByteAndDropsRepeats)
{
    EXPECT_EQ(gf_splitCommaSortedList("B737, A320,B737"), (std::list<std::string>{"A320", "B737"}));
    // The split gives b, B, a and one empty item. In byte order the empty text comes first and 'B'
    // (0x42) stands before 'a' (0x61).
    EXPECT_EQ(gf_splitCommaSortedList("b,B,a,,"), (std::list<std::string>{"", "B", "a", "b"}));
    EXPECT_TRUE(gf_splitCommaSortedList("").empty());
}

TEST(NormalizeCommaList, RewritesOnlyTextWithWhiteSpace)
{
    struct Case {
        std::string in, out;
    };
    // Text with white space comes back as its trimmed items joined by commas. An empty item in the
    // middle survives this, but a trailing comma is lost: "A,\tB," becomes "A,B".
    for (const auto& c : {Case{"A320,A321", "A320,A321"}, Case{"A320 , A321", "A320,A321"},
                          Case{"A320, A321 ,A20N", "A320,A321,A20N"}, Case{"A,,B", "A,,B"},
                          Case{"A, ,B", "A,,B"}, Case{" ", ""}, Case{"A,\tB,", "A,B"}}) {
        std::string text = c.in;
        gf_normalizeCommaList(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(SplitAtColon, ResultAndRest)
{
    struct Case {
        const char* text;
        const char* before;
        const char* restAfter; // rest starts as "old"
    };
    // With one colon the rest receives what follows it, with none it is emptied, and with two or
    // more it is left alone although the part before the first colon is still returned.
    for (const auto& c : {Case{"KLM:ABC", "KLM", "ABC"}, Case{"KLM", "KLM", ""}, Case{"KLM:", "KLM", ""},
                          Case{"A:B:C", "A", "old"}, Case{":B", "", "B"}, Case{"::", "", "old"},
                          Case{"", "", ""}}) {
        // Must not be empty, or a rest that was cleared ("KLM") would look the same as one left
        // untouched ("A:B:C").
        std::string rest = "old";
        EXPECT_EQ(gf_splitAtColon(c.text, rest), c.before) << c.text;
        EXPECT_EQ(rest, c.restAfter) << c.text;
    }
}

TEST(QuotedText, BetweenTheFirstTwoQuotes)
{
    struct Case {
        const char* text;
        const char* result;
    };
    // Text without a quote comes back whole, while a single quote gives an empty result wherever
    // it stands.
    for (const auto& c : {Case{R"(title="B737" x)", "B737"}, Case{"abc", "abc"}, Case{R"(a"bc)", ""},
                          Case{R"(abc")", ""}, Case{R"("")", ""}, Case{R"("a"b"c")", "a"}, Case{"", ""}}) {
        EXPECT_EQ(gf_quotedText(c.text), c.result) << c.text;
    }
}

TEST(Compare, WithStarAndUpper)
{
    EXPECT_TRUE(gf_equalsWithStar("KLM", "KLM*"));
    EXPECT_FALSE(gf_equalsWithStar("KLM", "KLM"));
    EXPECT_FALSE(gf_equalsWithStar("KLM", "KLMX"));
    // The star is no wildcard: the second text has to be the whole first text plus one star.
    EXPECT_FALSE(gf_equalsWithStar("KLM", "KL*"));
    EXPECT_TRUE(gf_equalsWithStar("", "*"));

    EXPECT_TRUE(gf_equalsUpper(".XML", ".xml"));
    // Only the second text is raised to upper case, so a lower-case letter in the first can't
    // match even itself.
    EXPECT_FALSE(gf_equalsUpper(".xml", ".xml"));
    // Only ASCII letters change: the UTF-8 bytes of "é" stay as they are.
    EXPECT_TRUE(gf_equalsUpper("CAF\xc3\xa9", "caf\xc3\xa9"));
    EXPECT_FALSE(gf_equalsUpper("CAF\xc3\x89", "caf\xc3\xa9"));
}

TEST(PluralS, OneAndNegativeCountsAreSingular)
{
    EXPECT_EQ(gf_pluralS(0), "s");
    EXPECT_EQ(gf_pluralS(1), "");
    EXPECT_EQ(gf_pluralS(2), "s");
    EXPECT_EQ(gf_pluralS(-3), "");
}

TEST(NumberText, OneDecimalOnlyForFractions)
{
    EXPECT_EQ(gf_numberText(2.5f), "2.5");
    EXPECT_EQ(gf_numberText(3.0f), "3");
    // Whether a decimal is shown depends on the value before rounding: 2.04 is not whole, so it
    // keeps its ".0", while 3.0 loses it.
    EXPECT_EQ(gf_numberText(2.04f), "2.0");
    EXPECT_EQ(gf_numberText(-0.5f), "-0.5");
    EXPECT_EQ(gf_numberText(std::numeric_limits<float>::quiet_NaN()), "NAN");
}

TEST(Stoi, ReadsLikeTheStandardOneWithOurOwnMessages)
{
    struct Case {
        const char* text;
        int value;
        // Index of the first character not read, counted from the start of the text with white
        // space and sign included: six blanks and the 7 give 7.
        std::size_t used;
    };
    for (const auto& c : {Case{"5", 5, 1}, Case{" 5", 5, 2}, Case{"\t\v\f\r\n 7x", 7, 7}, Case{"+12", 12, 3},
                          Case{"-12 ", -12, 3}, Case{"2147483647", 2147483647, 10},
                          Case{"-2147483648", std::numeric_limits<int>::min(), 11}, Case{"007", 7, 3},
                          Case{"3.9", 3, 1}}) {
        // No row expects 99, so a call that doesn't set the count is noticed.
        std::size_t used = 99;
        EXPECT_EQ(gf_stoi(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    // A sign needs a digit directly behind it, which is why " - 1" fails although leading white
    // space is allowed.
    for (const char* text : {"", " ", "x1", "+", "-", "+-1", " - 1", ".5"}) {
        try {
            gf_stoi(text);
            ADD_FAILURE() << "no error for \"" << text << '"';
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid stoi argument") << text;
        }
    }
    // The first two lie one past either end of int; the last is too long even for 64 bits and must
    // still be reported as out of range.
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999"}) {
        try {
            gf_stoi(text);
            ADD_FAILURE() << "no error for \"" << text << '"';
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "stoi argument out of range") << text;
        }
    }
}
