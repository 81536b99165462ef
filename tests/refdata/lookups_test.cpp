/*
 * Checks the look-ups for aircraft category, half wingspan, airline, registration and publisher,
 * and the matcher that reads a stand count from a text. The look-ups take their data from global
 * tables. A test that fills them first creates a KeptReferenceData, then assigns the tables by
 * hand and calls the gf_ functions, so what it expects follows from the few rows it wrote. Order
 * matters in most of these rules: the first category list, the first registration variant with a
 * record and the first publisher group that matches decide the answer.
 */
#include "refdata/dbase.h"
#include "refdata/lookups.h"
#include "refdata_fixture.h"

#include <gtest/gtest.h>

namespace apv {
namespace {

TEST(Categories, TheFirstListTestedWinsAndEverythingElseIsLight)
{
    const test::KeptReferenceData kept;
    // B744 is put in two lists on purpose: it must come out as Large, so the large list is tested
    // before the heavy one. EC35 does the same for rotorcraft before high performance.
    largeTypes = {"A320", "B744"};
    heavyTypes = {"B744", "B77W"};
    buzjetTypes = {"CL60"};
    rotorcraftTypes = {"EC35"};
    highPerformanceTypes = {"F16", "EC35"};
    // Being a valid type does not affect the category: C172 is listed here and ZZZZ is not, yet
    // both end as Light.
    validTypes = {"A320", "B744", "B77W", "CL60", "EC35", "F16", "C172"};
    struct Case {
        const char* type;
        AircraftCategory category;
    } cases[] = {{"A320", Large}, {"B744", Large}, {"B77W", Heavy}, {"CL60", Buzjets}, {"EC35", Rotorcraft},
                 {"F16", HighPerf}, {"C172", Light},  {"ZZZZ", Light}, {"", Light}};
    for (const Case& c : cases)
        EXPECT_EQ(gf_aircraftCategory(c.type), c.category) << c.type;
}

TEST(Validity, EmptyTextsAreNeverValid)
{
    const test::KeptReferenceData kept;
    // The empty text is really in the list, so a plain search would find it. The refusal has to
    // come from the function itself.
    validTypes = {"A320", ""};
    icaoAirlines = {"DLH", ""};
    EXPECT_TRUE(gf_isValidType("A320"));
    EXPECT_FALSE(gf_isValidType(""));
    // The comparison is case-sensitive, so callers must pass the type in capitals.
    EXPECT_FALSE(gf_isValidType("a320"));
    EXPECT_TRUE(gf_isIcaoAirline("DLH"));
    EXPECT_FALSE(gf_isIcaoAirline(""));
}

TEST(HalfWingspans, OwnEntryFirstThenTheCategoryAverage)
{
    const test::KeptReferenceData kept;
    largeTypes = {"A320", "A321"};
    halfWingspans = {{"A320", 0.01}, {"ZERO", 0.0}};
    // One average per category, picked by the category's position: C172 is in no list, so it is
    // Light and gets the first value, 0.005, while A321 is Large and gets the third, 0.011.
    categoryHalfWingspans = {0.005, 0.006, 0.011, 0.02, 0.004, 0.003};
    EXPECT_EQ(gf_halfWingspanNm("A320"), 0.01);
    EXPECT_EQ(gf_halfWingspanNm("A321"), 0.011);
    // A stored zero counts as an entry. It must not be taken for "missing" and replaced by the
    // Light average 0.005.
    EXPECT_EQ(gf_halfWingspanNm("ZERO"), 0.0);
    EXPECT_EQ(gf_halfWingspanNm("C172"), 0.005);
}

TEST(Registrations, VariantsAreTriedInOrder)
{
    // Five letters without a dash give three variants: dash after the second letter, dash after
    // the first, then the text as it came. The other rows give back just the text itself, and the
    // empty text gives a list with one empty variant, not an empty list.
    struct Case {
        const char* registration;
        std::vector<std::string> variants;
    } cases[] = {
        {"DABCD", {"DA-BCD", "D-ABCD", "DABCD"}},
        {"nabcd", {"na-bcd", "n-abcd", "nabcd"}}, // only a capital N marks a US registration
        {"N123AB", {"N123AB"}},
        {"D-ABCD", {"D-ABCD"}},
        {"G123", {"G123"}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gf_registrationVariants(c.registration), c.variants) << c.registration;
}

TEST(Registrations, TheFirstVariantWithARecordDecides)
{
    const test::KeptReferenceData kept;
    dbaseRecords = {
        {"DA-BCD", {"DLH", "A320", "", false}},
        {"D-ABCD", {"CLH", "CRJ9", "CLH", false}},
        {"G-EUUA", {"", "A320", "SHT", false}},
        {"N123AB", {"UAL", "B738", "", false}},
    };
    // Both DA-BCD and D-ABCD have records. DA-BCD is tried first, so the answer is DLH and not
    // CLH.
    EXPECT_EQ(gf_regAirline("DABCD"), "DLH");
    EXPECT_EQ(gf_regType("DABCD"), "A320");
    EXPECT_EQ(gf_regOperator("D-ABCD"), "CLH");
    // A record with an empty airline ends the search.
    dbaseRecords.emplace("GE-UUA", DbaseRecord{"", "A320", "", false});
    dbaseRecords.emplace("G-EUUA", DbaseRecord{"BAW", "A320", "", false});
    EXPECT_EQ(gf_regAirline("GEUUA"), "");
    EXPECT_EQ(gf_regAirline("N123AB"), "UAL");
    EXPECT_EQ(gf_regAirline("X-NONE"), "");
    EXPECT_EQ(gf_regType(""), "");

    std::optional<DbaseRecord> record;
    EXPECT_FALSE(gf_findDbaseRecord(record, "DABCD")); // exact look-up only
    EXPECT_FALSE(record.has_value());
    EXPECT_TRUE(gf_findDbaseRecord(record, "DA-BCD"));
    EXPECT_EQ(record->airline, "DLH");
    // A failed search does not clear the record, so callers must go by the return value and not by
    // whether the optional is filled.
    EXPECT_FALSE(gf_findDbaseRecord(record, "ZZZZZ"));
    EXPECT_EQ(record->airline, "DLH"); // left as it was
}

TEST(ContainsIcase, APlainSearchWithoutCase)
{
    // An empty pattern is found in every text, even an empty one, and a dot stands just for a dot,
    // so "a.c" is not in "abc".
    struct Case {
        const char* text;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"orbx-eglc-london-city", "ORBX", true},
        {"Aerosoft EDDF", "aerosoft", true},
        {"fsdreamteam", "FSDT", false},
        {"anything", "", true},
        {"", "", true},
        {"", "x", false},
        {"Pub (Beta", "(beta", true},     // no expression: a parenthesis is just a character
        {"Pub (Beta", "(gamma", false},
        {"a.c", "a.c", true},
        {"abc", "a.c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gf_containsIcase(c.text, c.pattern), c.expected) << c.text << " / " << c.pattern;
    // The hit lies behind 200,000 other characters, so the search must cope with very long texts
    // and read them to the end.
    EXPECT_TRUE(gf_containsIcase(std::string(200000, 'a') + "Needle", "needle"));
}

TEST(Publishers, TheFirstGroupWithAMatchingNameGivesItsFirstName)
{
    const test::KeptReferenceData kept;
    publisherGroups = {{"Orbx", "ORBX Direct"}, {"Aerosoft", "AS"}, {"Pub (Beta", "PB"}};
    EXPECT_EQ(gf_publisherOf("aerosoft-orbx-package"), "Orbx"); // case-insensitive hit in the first group wins
    EXPECT_EQ(gf_publisherOf("Aerosoft Mega Airport"), "Aerosoft");
    // The answer is the name as the group spells it, not as the path does.
    EXPECT_EQ(gf_publisherOf("pub (beta) scenery"), "Pub (Beta");
    EXPECT_EQ(gf_publisherOf("nothing known"), "unknown");
    // A short name is a word of the path, not a part of one.
    publisherGroups.push_back({"DD"});
    struct Row {
        const char* path;
        const char* publisher;
    };
    // Letters on either side of a name rule out a hit, as in "eddl" or "addon". A slash, dash,
    // underscore, space, dot or the end of the text may border it. The last row shows that longer
    // names obey this too: "aerosoftware" is not Aerosoft.
    for (const Row& row : {Row{"/Community/germany-eddl-duesseldorf/scenery/EDDL.bgl", "unknown"},
                           Row{"/Community/dd-eddl-duesseldorf/scenery/EDDL.bgl", "DD"},
                           Row{"/Community/eddl_DD_v2/x.bgl", "DD"},
                           Row{"/Community/eddl dd.x/x.bgl", "DD"},
                           Row{"/Community/EDDM/dd", "DD"},
                           Row{"/Community/addon-eddf/x.bgl", "unknown"},
                           Row{"aerosoftware", "unknown"}})
        EXPECT_EQ(gf_publisherOf(row.path), row.publisher) << row.path;
    // An empty name matches any text. It stands last, so the groups before it still get their
    // turn, and the result is its empty first name instead of "unknown".
    publisherGroups.push_back({""});
    EXPECT_EQ(gf_publisherOf("nothing known"), "");
}

// Needs the working folder because a match is checked through the log as well.
class ThirdParties : public test::WorkFolder {};

TEST_F(ThirdParties, MatchReadsTheStandCountAfterTheCode)
{
    int count = -1;
    // The matcher writes through to count, so count must outlive it.
    ThirdPartyMatch match{"Orbx", "EGLC", count};
    EXPECT_FALSE(match("EGKA12"));
    EXPECT_FALSE(match("EGL"));
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(match("EGLC120"));
    EXPECT_EQ(count, 120);
    // A code without a number still matches and leaves count at its last value, 120.
    EXPECT_TRUE(match("EGLC"));
    EXPECT_EQ(count, 120);
    EXPECT_TRUE(logHas("===> Orbx EGLC EGLC "));
    EXPECT_TRUE(match("EGLC 7x"));
    EXPECT_EQ(count, 7);
    // The number does not fit a 32-bit int, whose largest value is 2147483647. The text still
    // matches, but count stays 7.
    EXPECT_TRUE(match("EGLC99999999999"));
    EXPECT_EQ(count, 7);
    // The dash is read as a minus sign, not as a separator.
    EXPECT_TRUE(match("EGLC-3"));
    EXPECT_EQ(count, -3);
}

} // namespace
} // namespace apv
