/*
 * Checks a set of 48 positions and its conversion to and from a comma-separated list. Positions
 * are range-checked by the set itself, and the parser relies on that: it turns the exception into
 * a warning and returns what it had read up to then. The writer produces ascending numbers that
 * the parser reads back to the same set.
 */
#include "foundation/half_hour_set.h"
#include "log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace apv;

namespace {
HalfHourSet lf_setOf(const std::vector<int>& slots)
{
    HalfHourSet set;
    for (int slot : slots)
        set.set(slot);
    return set;
}
} // namespace

TEST(HalfHourSet, PositionsOutside0To47Throw)
{
    HalfHourSet set;
    for (int bad : {48, -1, 1000}) {
        // The unary plus turns the lambdas into function pointers of one type, which the braced
        // list needs.
        for (auto op : {+[](HalfHourSet& s, int n) { s.set(n); }, +[](HalfHourSet& s, int n) { s.reset(n); },
                        +[](HalfHourSet& s, int n) { (void)s.test(n); }}) {
            try {
                op(set, bad);
                ADD_FAILURE() << "no error for " << bad;
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "invalid bitset position");
            }
        }
    }
    // A refused position must leave the set as it was.
    EXPECT_TRUE(set.none());
}

TEST(HalfHourSet, BitsCountsAndOperators)
{
    auto set = lf_setOf({0, 47});
    EXPECT_EQ(set.toBits(), 1ull | (1ull << 47));
    EXPECT_EQ(set.count(), 2u);
    EXPECT_TRUE(set.test(47));
    set.reset(47);
    EXPECT_FALSE(set.test(47));
    // Bits above position 47 are cut off, so 64 set bits give a count of 48.
    EXPECT_EQ(HalfHourSet::fromBits(~0ull).count(), 48u);
    EXPECT_EQ(HalfHourSet().set().count(), 48u);
    EXPECT_EQ(lf_setOf({1, 2}) | lf_setOf({2, 3}), lf_setOf({1, 2, 3}));
    EXPECT_EQ(lf_setOf({1, 2}) & lf_setOf({2, 3}), lf_setOf({2}));
}

struct HoursCase {
    const char* text;
    std::vector<int> slots;
    const char* warning; // nullptr: none
};

// Quotes make an empty text or a leading space visible in the test output.
void PrintTo(const HoursCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class Hours2Bitset : public testing::TestWithParam<HoursCase> {};

TEST_P(Hours2Bitset, ReadsFieldsUntilTheFirstBadOne)
{
    test::LogCapture log;
    EXPECT_EQ(lf_hours2bitset(GetParam().text), lf_setOf(GetParam().slots));
    std::vector<std::string> expected;
    if (GetParam().warning)
        expected.push_back(std::string("===> exception ") + GetParam().warning + " in lf_hours2bitset");
    EXPECT_EQ(log.lines(), expected);
}

// Number reading skips leading spaces and stops at the first character that is no digit, so "8abc"
// gives 8. An empty field before a comma is an error, but nothing is read after a final comma:
// "1,2," passes and "1,,2" stops after 1. The value -1 is a good number and is refused only by the
// set.
INSTANTIATE_TEST_SUITE_P(
    Cases, Hours2Bitset,
    testing::Values(HoursCase{"1,2,47", {1, 2, 47}, nullptr}, HoursCase{"1,48,3", {1}, "invalid bitset position"},
                    HoursCase{"", {}, nullptr}, HoursCase{",", {}, "invalid stoi argument"},
                    HoursCase{" 5", {5}, nullptr}, HoursCase{"1,2,", {1, 2}, nullptr},
                    HoursCase{"3,x,4", {3}, "invalid stoi argument"},
                    HoursCase{"3,99999999999,4", {3}, "stoi argument out of range"},
                    HoursCase{"-1", {}, "invalid bitset position"}, HoursCase{"7 ,8abc", {7, 8}, nullptr},
                    HoursCase{"0,47,0", {0, 47}, nullptr}, HoursCase{"1,,2", {1}, "invalid stoi argument"}));

TEST(Bitset2Hours, AscendingWithoutFinalComma)
{
    // The order comes from the positions, not from the order in which they were set.
    EXPECT_EQ(lf_bitset2hours(lf_setOf({47, 0})), "0,47");
    EXPECT_EQ(lf_bitset2hours(HalfHourSet()), "");
    EXPECT_EQ(lf_bitset2hours(lf_setOf({30, 1, 2, 0})), "0,1,2,30");
    const auto all = HalfHourSet().set();
    EXPECT_EQ(lf_hours2bitset(lf_bitset2hours(all)), all);
}
