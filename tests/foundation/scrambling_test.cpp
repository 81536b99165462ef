/*
 * Pins down how a field is scrambled and read back under three schemes. Each scheme is paired with
 * its reader, and sample texts go through both to show that nothing is lost, while fixed samples
 * hold the written form itself. The rest covers other input: plain text comes back as it is, and a
 * marked field that cannot be decoded makes the airline reader throw but passes through the other
 * two.
 */
#include "foundation/scrambling.h"

#include "log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace apv {
namespace {

struct SchemeCase {
    const char* name;
    ScrambleScheme scheme;
    std::string (*descramble)(const std::string&);
};

const SchemeCase schemes[] = {
    {"regcode", ScrambleScheme::regcode, gf_descrambleRegcode},
    {"airline", ScrambleScheme::airline, gf_descrambleAirline},
    {"text", ScrambleScheme::text, gf_descrambleText},
};

TEST(Scrambling, EverySchemeReadsBackWhatItScrambled)
{
    const std::string plains[] = {"", "D-AIBL", "N12345", "DLH", "A320", "AAAAAAAA", "B738 B739",
                                  "\xC3\x85" "se \xE2\x9C\x88", std::string(300, 'Z')};
    for (const auto& s : schemes) {
        for (const auto& plain : plains) {
            const std::string field = gf_scramble(s.scheme, plain);
            EXPECT_TRUE(gf_isScrambled(field));
            EXPECT_EQ(s.descramble(field), plain) << s.name;
        }
    }
}

// Data files already scrambled depend on these; a change of the scheme must
// be a deliberate one.
TEST(Scrambling, SchemeIsFixed)
{
    // The written form is a tilde and upper-case hex digits, two for each byte of text and two
    // more: the three bytes of DLH give eight digits. Reading takes lower-case digits as well.
    EXPECT_EQ(gf_scramble(ScrambleScheme::airline, "DLH"), "~2832BDDD");
    EXPECT_EQ(gf_descrambleAirline("~2832BDDD"), "DLH");
    EXPECT_EQ(gf_descrambleAirline("~2832bddd"), "DLH");
    EXPECT_EQ(gf_scramble(ScrambleScheme::regcode, "D-AIBL"), "~1731DBB66EDACD");
    EXPECT_EQ(gf_scramble(ScrambleScheme::text, "A319"), "~96DB997E7C");
}

TEST(Scrambling, SchemesDoNotReadEachOther)
{
    const std::string asRegcode = gf_scramble(ScrambleScheme::regcode, "D-AIBL");
    EXPECT_EQ(gf_descrambleText(asRegcode), asRegcode);
    EXPECT_THROW(gf_descrambleAirline(asRegcode), std::runtime_error);
}

TEST(Scrambling, PlainFieldsPassUnchangedAndOnlyTheAirlineOneWarns)
{
    test::LogCapture log;
    EXPECT_EQ(gf_descrambleRegcode("D-AIBL"), "D-AIBL");
    EXPECT_EQ(gf_descrambleText("A320"), "A320");
    EXPECT_EQ(gf_descrambleAirline("DLH"), "DLH");
    EXPECT_EQ(gf_descrambleAirline(""), "");
    // The whole log is compared, so the regcode and text readers must stay silent. The empty
    // airline warns too, which leaves two blanks in its line.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"===> Unencrypted airline DLH in decrypt airl?",
                                                     "===> Unencrypted airline  in decrypt airl?"}));
}

class Undecodable : public testing::TestWithParam<std::string> {};

TEST_P(Undecodable, AirlineThrowsTheOthersPassItUnchanged)
{
    const std::string& field = GetParam();
    try {
        gf_descrambleAirline(field);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "decrypt airl \"" + field + "\" error");
    }
    EXPECT_EQ(gf_descrambleRegcode(field), field);
    EXPECT_EQ(gf_descrambleText(field), field);
}

// Nothing after the mark, odd digit counts, one changed digit at the end or the start, characters
// that are not hex, and a valid field with one byte too many.
INSTANTIATE_TEST_SUITE_P(Fields, Undecodable,
                         testing::Values("~", "~2", "~2832BDD", "~2832BDDE", "~3832BDDD", "~28 2BDDD", "~ZZ32BDDD",
                                         "~2832BDDD00"));

} // namespace
} // namespace apv
