// The readers of single aircraft.cfg lines.
#include "liveries/aircraft_cfg_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace apv::test {
namespace {

// Checks the functions that read single lines of an aircraft.cfg, with no file or fixture behind
// them. Two tables drive the general key reader and the section header reader, one googletest case
// per row. The plain tests then call the readers for single keys one after another on shared
// output strings, so a value left by one call is the starting point of the next. That makes
// visible when a reader reports success or failure without writing its output. The last test feeds
// the same readers lines of several megabytes.
struct KeyCase {
    std::string name;
    std::string line;
    std::optional<std::string> value; // none: the line is no such key line
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. A failing case then shows its name instead of the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyValueTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyValueTest, ReadsTheTitleKey)
{
    const KeyCase& c = GetParam();
    // The preset text proves that a refused line leaves the output alone: without an expected
    // value, value_or below falls back to the same word.
    std::string value = "untouched";
    EXPECT_EQ(lf_keyValue(c.line, "title", value), c.value.has_value());
    EXPECT_EQ(value, c.value.value_or("untouched"));
}

// The lambda at the end turns the name field into the test name, so names must be unique within
// the table and hold only characters that googletest accepts there, no blanks or dashes.
INSTANTIATE_TEST_SUITE_P(
    Lines, KeyValueTest,
    ::testing::Values(KeyCase{"blanksAroundTheEquals", "  title  =  \"A B\"  ", "\"A B\""},
                      KeyCase{"keyInAnyCase", "TiTlE=x", "x"},
                      KeyCase{"tabsAndCarriageReturnAtTheEnd", "\ttitle\t=\tx y\t\r", "x y"},
                      KeyCase{"commentEndsTheValue", "title = \"ASX320\" ; tail number", "\"ASX320\""},
                      KeyCase{"commentEndsAnUnquotedValue", "title = A320;B738", "A320"},
                      KeyCase{"semicolonInsideQuotesStays", "title = \"A;B\" ; c", "\"A;B\""},
                      KeyCase{"emptyValue", "title =   ", std::nullopt},
                      KeyCase{"onlyAComment", "title = ; nothing", std::nullopt},
                      KeyCase{"longerKey", "titles = x", std::nullopt},
                      KeyCase{"keyInsideAnother", "ui_title = x", std::nullopt},
                      KeyCase{"noEquals", "title x", std::nullopt},
                      KeyCase{"lineBreakInsideTheValue", "title = a\rb", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(AircraftCfgLines, ValuesOfTheKeysTheScanReads)
{
    std::string value;
    EXPECT_TRUE(lf_atcIdValue("atc_id = \"ASX320\" ; tail number", value));
    EXPECT_EQ(value, "ASX320") << "the quoted text, without quotes or comment";
    EXPECT_TRUE(lf_atcIdValue("atc_id=G-EUPA;G-EUPB", value));
    EXPECT_EQ(value, "G-EUPA");
    EXPECT_TRUE(lf_atcIdValue("atc_id = \"G-EUPA;G-EUPB\"", value));
    EXPECT_EQ(value, "G-EUPA;G-EUPB") << "inside quotes the ';' is the registration list's";
    // Preset again, because a registration that is too short must be refused without touching the
    // output.
    value = "kept";
    EXPECT_FALSE(lf_atcIdValue("atc_id = \"ABC\"", value)) << "fewer than 5 characters";
    EXPECT_EQ(value, "kept");

    std::string codes;
    for (const char* line : {"icao_airline = ZZZZ", "icao_airline = \"\"", "icao_airline = \"BAW"}) {
        EXPECT_TRUE(lf_icaoAirlineValue(line, codes)) << line;
        EXPECT_EQ(codes, "ZZZ") << line;
    }
    EXPECT_TRUE(lf_icaoAirlineValue("icao_airline = baw ", codes));
    EXPECT_EQ(codes, "BAW");
    // No text after the equals sign is a refusal, while the empty quotes in the loop above count
    // as a value and give ZZZ.
    EXPECT_FALSE(lf_icaoAirlineValue("icao_airline =", codes));

    EXPECT_EQ(lf_typeDesignatorValue("icao_type_designator = \"a320neo\""), "A320");
    EXPECT_EQ(lf_typeDesignatorValue("icao_type_designator = \"\""), "");
    EXPECT_EQ(lf_typeDesignatorValue("icao_type_designator = C172 ; Cessna"), "C172");

    std::string title = "earlier";
    EXPECT_TRUE(lf_titleValue("title = \"A\" \"B\"", title));
    EXPECT_EQ(title, "A") << "the first quoted part";
    EXPECT_TRUE(lf_titleValue("title = \"\"", title));
    EXPECT_EQ(title, "A") << "an empty value leaves the title";

    std::string types;
    EXPECT_TRUE(lf_atcParkingTypesValue("atc_parking_types = \"GATE,CARGO\"", types));
    EXPECT_EQ(types, "GATE,CARGO");
    EXPECT_FALSE(lf_atcParkingTypesValue("atc_parking_types = \"\"", types));

    std::string texture;
    EXPECT_TRUE(lf_textureValue("texture = \"DLH\"", texture));
    EXPECT_EQ(texture, "DLH");
    EXPECT_FALSE(lf_textureValue("texture = \"\"", texture));

    // The key is found behind comment slashes too. With atc_id the equals sign has to follow
    // directly, so the blank in the next line's text defeats the match.
    EXPECT_TRUE(lf_hasAtcId("//atc_id=X"));
    EXPECT_FALSE(lf_hasAtcId("atc_id = X")) << "a plain test for the key without blanks";
    EXPECT_TRUE(lf_hasAtcParkingTypes("// atc_parking_types"));
}

struct HeaderCase {
    std::string name;
    std::string line;
    // Empty for a line that is no section header, and 10000 for a header whose number cannot be
    // read. The number is kept as text, so twelve digits come back unchanged.
    std::string number;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class FltsimNumberTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(FltsimNumberTest, NumberOfAHeaderLine)
{
    EXPECT_EQ(lf_fltsimNumber(GetParam().line), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Lines, FltsimNumberTest,
                         ::testing::Values(HeaderCase{"upperCase", "[FLTSIM.0]", "0"},
                                           HeaderCase{"blanksAround", "  [fltsim.1]  ", "1"},
                                           HeaderCase{"mixedCase", "[FltSim.12]", "12"},
                                           HeaderCase{"noNumber", "[fltsim.x]", "10000"},
                                           HeaderCase{"followedByAComment", "[fltsim.1] ; old", "10000"},
                                           HeaderCase{"commentedOut", "//[fltsim.2]", ""},
                                           HeaderCase{"otherSection", "[GENERAL]", ""},
                                           HeaderCase{"tooManyDigits", "[fltsim.123456789012]", "123456789012"}),
                         [](const auto& info) { return info.param.name; });

TEST(AircraftCfgLines, LinesOfMegabytesAreReadWhole)
{
    const std::string text(8 * 1024 * 1024, 'a');
    std::string title;
    EXPECT_TRUE(lf_titleValue("title = \"" + text + "\" ; long", title));
    EXPECT_EQ(title.size(), text.size());
    // Without digits and without a closing bracket the line still counts as a header, hence 10000
    // and not an empty text.
    EXPECT_EQ(lf_fltsimNumber("[fltsim." + text), "10000");
    EXPECT_EQ(lf_typeDesignatorValue("icao_type_designator=" + text), "AAAA");
}

} // namespace
} // namespace apv::test
