/*
 * Checks how groups of similar aircraft types are turned into look-up tables, for a type alone and
 * for an airline with a type, and how a substitute is drawn when a type has no entry. The code
 * under test asks a livery catalogue what is installed, and here that catalogue answers from the
 * variables in namespace fake. A test fills similarTypeGroups and the fake variables, calls
 * gf_buildSimilarTables, and then queries the result. The globals are not put back afterwards, so
 * a test inherits whatever it does not set itself.
 */
#include "refdata/dbase.h"
#include "refdata/livery_queries.h"
#include "refdata/similar_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

// The livery catalogue this test binary links instead of the real one.
namespace apv {
namespace fake {
std::set<std::string> modelsWithLivery;
std::map<std::string, std::set<std::string>> airlineModels;
// May name an airline more than once, as the DLH test does.
std::vector<std::string> airlineCodes;
} // namespace fake

bool gf_modelHasLivery(const std::string& type) { return fake::modelsWithLivery.count(type) != 0; }
// Uses find and not the index operator, which would add an empty entry for every unknown airline
// asked about.
bool gf_airlineHasModel(const std::string& airline, const std::string& type)
{
    auto it = fake::airlineModels.find(airline);
    return it != fake::airlineModels.end() && it->second.count(type) != 0;
}
std::vector<std::string> gf_liveryAirlineCodes() { return fake::airlineCodes; }
// These three lists start empty, and the last test counts on that for its first check.
std::vector<std::string> lightModels;
std::vector<std::string> buzjetsModels;
std::vector<std::string> rotorcraftModels;

namespace {

// Takes a copy, so sorting for a comparison does not disturb the table's own order.
std::vector<std::string> sorted(std::vector<std::string> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

TEST(SimilarTables, OnlyMembersWithLiveriesAreOffered)
{
    // Of the first group just B has a livery, so A and C are both offered B, whether or not they
    // have one themselves. For B itself that group has nothing to offer, which leaves X from the
    // third group.
    similarTypeGroups = {{"A", "B", "C"}, {"SOLO"}, {"B", "X"}};
    fake::modelsWithLivery = {"B", "X"};
    gf_buildSimilarTables();
    EXPECT_EQ(similarTypesAvailable.at("A"), (std::vector<std::string>{"B"}));
    EXPECT_EQ(similarTypesAvailable.at("C"), (std::vector<std::string>{"B"}));
    // B is in two groups; the line "B,X" is the only one for it.
    EXPECT_EQ(similarTypesAvailable.at("B"), (std::vector<std::string>{"X"}));
    // A type without partners gets no entry at all, not an empty one.
    EXPECT_EQ(similarTypesAvailable.count("SOLO"), 0u);
}

TEST(SimilarTables, TheLineThatSortsFirstWinsForATypeInTwoGroups)
{
    // A320 is in both groups, but the groups are not merged: B738 must be missing from its list
    // although it has a livery.
    similarTypeGroups = {{"A320", "A321", "A20N"}, {"A320", "B738"}};
    fake::modelsWithLivery = {"A321", "A20N", "B738"};
    gf_buildSimilarTables();
    // The line "A320,A321,A20N" sorts before "A320,B738".
    EXPECT_EQ(sorted(similarTypesAvailable.at("A320")), (std::vector<std::string>{"A20N", "A321"}));
}

TEST(SimilarTables, AirlinesGetTheSimilarTypesTheyFly)
{
    similarTypeGroups = {{"A319", "A320", "A321"}};
    fake::modelsWithLivery = {"A319", "A320", "A321"};
    fake::airlineModels = {{"DLH", {"A319", "A321"}}, {"BAW", {"A320"}}, {"EZY", {}}};
    // DLH is listed twice. The list for DLH and A320 must still hold just A319 and A321, so its
    // size is 2 and not 4.
    fake::airlineCodes = {"DLH", "BAW", "EZY", "DLH"};
    gf_buildSimilarTables();
    EXPECT_EQ(gf_airlineSimilarTypes("DLH", "A320").size(), 2u);
    EXPECT_TRUE(gf_airlineSimilarTypes("DLH", "A319").empty()); // DLH has the A319 itself
    EXPECT_EQ(gf_airlineSimilarTypes("BAW", "A321"), (std::vector<std::string>{"A320"}));
    // EZY is a known airline without models and KLM is not known at all. Both give an empty list
    // and not an error.
    EXPECT_TRUE(gf_airlineSimilarTypes("EZY", "A320").empty());
    EXPECT_TRUE(gf_airlineSimilarTypes("KLM", "A320").empty());
}

TEST(SimilarTables, ARebuildKeepsNothingOfTheBuildBefore)
{
    similarTypeGroups = {{"A319", "A320"}};
    fake::modelsWithLivery = {"A320"};
    fake::airlineModels = {{"DLH", {"A320"}}};
    fake::airlineCodes = {"DLH"};
    gf_buildSimilarTables();
    // Makes sure the first build left something that the second one has to remove.
    ASSERT_EQ(similarTypesAvailable.at("A319"), (std::vector<std::string>{"A320"}));
    ASSERT_EQ(gf_airlineSimilarTypes("DLH", "A319"), (std::vector<std::string>{"A320"}));
    // After a restart the A320 is no longer installed: nothing may still point to it.
    fake::modelsWithLivery = {"A319"};
    fake::airlineModels = {{"DLH", {"A319"}}};
    gf_buildSimilarTables();
    EXPECT_EQ(similarTypesAvailable.count("A319"), 0u);
    EXPECT_EQ(similarTypesAvailable.at("A320"), (std::vector<std::string>{"A319"}));
    EXPECT_TRUE(gf_airlineSimilarTypes("DLH", "A319").empty());
    EXPECT_EQ(gf_airlineSimilarTypes("DLH", "A320"), (std::vector<std::string>{"A319"}));
}

TEST(SimilarTypes, ListsAreShuffledInPlaceAndKeepTheirMembers)
{
    similarTypeGroups = {{"A", "B", "C", "D", "E", "F"}};
    fake::modelsWithLivery = {"A", "B", "C", "D", "E", "F"};
    gf_buildSimilarTables();
    std::set<std::vector<std::string>> orders;
    // Five members can stand in 120 orders, so 50 even shuffles that all agree are practically
    // impossible. The members must be the same in every round.
    for (int i = 0; i < 50; ++i) {
        const auto& list = gf_similarTypes("A");
        EXPECT_EQ(sorted(list), (std::vector<std::string>{"B", "C", "D", "E", "F"}));
        orders.insert(list);
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST(SimilarTypes, WithoutAnEntryLightTypesDrawFromTheInstalledModels)
{
    rotorcraftTypes = {"EC35"};
    heavyTypes = {"B744"};
    // C172 is in none of the special lists and counts as light. It is asked for again after
    // lightModels changes, so the empty answer here must not be remembered.
    EXPECT_TRUE(gf_similarTypes("C172").empty()); // no light model installed
    lightModels = {"C152"};
    EXPECT_EQ(gf_similarTypes("C172"), (std::vector<std::string>{"C152"}));
    lightModels = {"C152", "PA28", "SR22"};
    std::set<std::string> picks;
    // Each call gives one model out of three. With even draws, the chance that 60 rounds miss one
    // of them is below one in a billion.
    for (int i = 0; i < 60; ++i) {
        const auto& pick = gf_similarTypes("C172");
        ASSERT_EQ(pick.size(), 1u);
        picks.insert(pick.front());
    }
    EXPECT_EQ(picks, (std::set<std::string>{"C152", "PA28", "SR22"}));
    rotorcraftModels = {"R44"};
    EXPECT_EQ(gf_similarTypes("EC35"), (std::vector<std::string>{"R44"}));
    EXPECT_TRUE(gf_similarTypes("B744").empty()); // heavies never draw
}

} // namespace
} // namespace apv
