// The airport record's fields: packed codes, altitude, the pre-test of a file.
#include "airportscan/airport_record.h"
#include "airportscan/bgl_file.h"
#include "airportscan/parking_records.h"
#include "scan_fixture.h"
#include "support/bgl_builder.h"

#include <gtest/gtest.h>

#include <ostream>

namespace apv {
namespace {

using test::bglAirportFile;
using test::bglAirportRecord;
using test::bglFile;
using test::bglIdentifier;

// Builds a packed code from raw digits, first digit highest, for values that no text would give.
// {16, 1, 23, 23} becomes 16, 609, 23165 and 880293, then times 32 for the five low bits:
// 28169376. Five digits still fit in 32 bits.
std::uint32_t packedDigits(std::initializer_list<std::uint32_t> digits)
{
    std::uint32_t v = 0;
    for (std::uint32_t d : digits)
        v = v * 38 + d;
    return v << 5;
}

// The text is expected even where valid is false, so a case checks the decoding and the verdict
// apart.
struct IdentifierCase {
    const char* name;
    std::uint32_t packed;
    const char* text;
    bool valid;
};

// Lets the test output show the case's name in place of the raw bytes of the struct.
void PrintTo(const IdentifierCase& c, std::ostream* os) { *os << c.name; }

class Identifier : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(Identifier, DecodesBase38Digits)
{
    // Starts as the opposite of the expected value, so a decoder that never sets it fails the
    // test.
    bool valid = !GetParam().valid;
    EXPECT_EQ(lf_decodeIdentifierOrRegionCode(GetParam().packed, valid), GetParam().text);
    EXPECT_EQ(valid, GetParam().valid);
}

// Only codes of four characters without a blank are valid; three or five letters decode but are
// refused. The last case sets all five low bits, which must not change the text.
INSTANTIATE_TEST_SUITE_P(
    Codes, Identifier,
    ::testing::Values(IdentifierCase{"FourLetters", bglIdentifier("EGLL"), "EGLL", true},
                      IdentifierCase{"LettersAndDigits", bglIdentifier("K2A9"), "K2A9", true},
                      IdentifierCase{"ThreeLetters", bglIdentifier("EGL"), "EGL", false},
                      IdentifierCase{"FiveLetters", bglIdentifier("EGLLX"), "EGLLX", false},
                      IdentifierCase{"InnerBlank", bglIdentifier("E LL"), "E LL", false},
                      // Digit 1 is no valid character; it reads as "6".
                      IdentifierCase{"DigitOne", packedDigits({16, 1, 23, 23}), "E6LL", true},
                      IdentifierCase{"SingleDigit", 37u << 5, "", false},
                      IdentifierCase{"LowBitsIgnored", bglIdentifier("EGLL") | 0x1F, "EGLL", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A foot is 304.8 mm. 152 mm is 0.499 feet and gives 0, 153 mm is 0.502 and gives 1. Heights out
// of bounds also give 0: 3048000 mm is 10000 feet and stays, 3048400 mm is 10001 and does not, and
// -7000 mm would be -23 feet.
TEST(AirportAltitude, RoundsMillimetresToFeetWithinBounds)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {-3000, -10}, {-7000, 0}, {3048000, 10000}, {3048400, 0}, {25000, 82}, {0, 0}, {152, 0}, {153, 1}};
    for (const auto& [millimetres, feet] : cases)
        EXPECT_EQ(lf_airportAltitudeFeet(millimetres), feet) << millimetres << " mm";
}

// In the cases from 12 up the prefix is the character whose code is 53 higher: 12 gives 65, "A",
// and 37 gives 90, "Z". The row runs on past the letters, so 38 gives "[" and 44 gives "a".
TEST(ParkingNames, PrefixOfEveryNameCode)
{
    const std::pair<int, const char*> cases[] = {{0, ""},    {1, "r"},   {2, "p"},   {3, "np"}, {4, "ep"},
                                                 {5, "sep"}, {6, "sp"},  {7, "swp"}, {8, "wp"}, {9, "nwp"},
                                                 {10, "g"},  {11, ""},   {12, "A"},  {37, "Z"}, {38, "["},
                                                 {44, "a"},  {63, "t"}};
    for (const auto& [code, prefix] : cases)
        EXPECT_EQ(lf_parkingNameText(static_cast<std::uint8_t>(code)), prefix) << "code " << code;
}

// Zero is the north end for latitude but the west end for longitude, so latitude falls as the
// stored value grows while longitude rises.
TEST(BglCoordinates, MapTheWholeRange)
{
    EXPECT_DOUBLE_EQ(lf_bglLatitude(0), 90.0);
    EXPECT_DOUBLE_EQ(lf_bglLatitude(536870912), -90.0);
    EXPECT_DOUBLE_EQ(lf_bglLongitude(0), -180.0);
    EXPECT_DOUBLE_EQ(lf_bglLongitude(805306368), 180.0);
    EXPECT_NEAR(lf_bglLatitude(test::bglLatitudeValue(51.4775)), 51.4775, 1e-6);
    EXPECT_NEAR(lf_bglLongitude(test::bglLongitudeValue(-0.4614)), -0.4614, 1e-6);
    // The largest 32-bit value lies far beyond either range, so the decoded position must be
    // refused whichever coordinate it is in.
    EXPECT_FALSE(lf_isValidBglPosition({lf_bglLatitude(0xFFFFFFFF), 0.5}));
    EXPECT_FALSE(lf_isValidBglPosition({10, lf_bglLongitude(0xFFFFFFFF)}));
    // These two positions differ only in the sign of the latitude, and only the northern one is
    // refused.
    EXPECT_FALSE(lf_isValidBglPosition({0.0005, 0.01}));
    EXPECT_TRUE(lf_isValidBglPosition({-0.0005, 0.01}));
}

struct PreTestCase {
    const char* name;
    std::string bytes; // none: no file
    bool airport;
};

void PrintTo(const PreTestCase& c, std::ostream* os) { *os << c.name; }

// Each section holds an airport record whatever its type, so only the type in the table can make
// the difference: 4 and 0x65 do not count as airports, 3 does.
std::string withSections(std::initializer_list<std::uint32_t> types)
{
    test::BglFileLayout layout;
    for (std::uint32_t t : types)
        layout.sections.push_back({.type = t, .subsections = {{.records = {bglAirportRecord("EGLL")}}}});
    return bglFile(layout);
}

// Puts the airport in the 70th section. With a header of 56 bytes and 20 per table entry, its
// entry starts at byte 56 + 69 * 20 = 1436, so a reader that looks only at the start of the table
// misses it.
std::string manySectionsLastAirport()
{
    test::BglFileLayout layout;
    for (int i = 0; i < 69; ++i)
        layout.sections.push_back({.type = 4});
    layout.sections.push_back({.subsections = {{.records = {bglAirportRecord("EGLL")}}}});
    return bglFile(layout);
}

class PreTest : public test::ScanFolder, public ::testing::WithParamInterface<PreTestCase> {};

TEST_P(PreTest, TellsAirportFilesWithoutReadingPastTheEnd)
{
    const std::filesystem::path file = "x.bgl";
    // A case without bytes leaves the file out, which tests a missing file and not an empty one.
    if (!GetParam().bytes.empty())
        test::writeFile(file, GetParam().bytes);
    EXPECT_EQ(lf_hasAirportSection(file), GetParam().airport);
}

// The short cases are cut from the front of this file, so only their length sets them apart from
// the case that passes.
const std::string airportFile = bglAirportFile({bglAirportRecord("EGLL")});

// The cuts sit at the edges: 55 bytes is one short of the header, and 76 is the header of 56 plus
// one table entry of 20. The huge counts test the size sum, which in 32 bits would wrap to a small
// number and let the table seem to fit.
INSTANTIATE_TEST_SUITE_P(
    Files, PreTest,
    ::testing::Values(PreTestCase{"NoFile", "", false}, PreTestCase{"FourteenBytes", airportFile.substr(0, 14), false},
                      PreTestCase{"FifteenBytes", airportFile.substr(0, 15), false},
                      PreTestCase{"FiftyFiveBytes", airportFile.substr(0, 55), false},
                      PreTestCase{"NoSection", bglFile({}), false},
                      // The table reaches the end: nothing follows it.
                      PreTestCase{"TableToTheEnd", airportFile.substr(0, 76), false},
                      PreTestCase{"AirportSection", airportFile, true},
                      PreTestCase{"OtherSectionsOnly", withSections({4, 0x65}), false},
                      PreTestCase{"AirportAfterOthers", withSections({4, 3}), true},
                      PreTestCase{"AirportSeventiethSection", manySectionsLastAirport(), true},
                      // 20 times the count overflows 32 bits to 4.
                      PreTestCase{"CountOverflowing", bglFile({.sectionCount = 0x0CCCCCCD, .sections = {{}}}), false},
                      PreTestCase{"CountOfAll", bglFile({.sectionCount = 0xFFFFFFFF, .sections = {{}}}), false},
                      // The task skips it; the pre-test does not look.
                      PreTestCase{"HeaderSize60", bglFile({.headerSize = 60, .sections = {{}}}) + "tail", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace apv
