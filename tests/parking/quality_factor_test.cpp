/*
 * Checks how a list of stands is scored for its real and its soft options, and how the two factors
 * are shown as text. A case holds just the options; the test builds one stand from each set,
 * scores them together and compares both factors and the text.
 */
#include "parking/quality_factor.h"

#include "parking_fixture.h"

#include <gtest/gtest.h>

namespace apv {
namespace {

// An id of 0 makes a disabled option, which the third case needs.
StandOption option(std::int32_t day, std::initializer_list<int> slots, bool soft = false, std::int32_t id = 1)
{
    return test::optionAt(id, day, slots, "", soft);
}

Stand standWith(StandOptions options) { return Stand("A1", std::move(options), {51.0, 0.0}, 0, 20, false, false, false); }

// A factor of -1 stands for no options at all, 0 for options that score nothing of that kind.
struct FactorCase {
    const char* name;
    std::vector<StandOptions> stands;
    std::int32_t real;
    std::int32_t soft;
    const char* text;
};

TEST(QualityFactor, ScoresEachKindOverAllStands)
{
    // Factors are rounded to whole numbers: 63.275 over two stands is 31.6375 and gives 32, and
    // 99.375 gives 99.
    const FactorCase cases[] = {
        {"no stands", {}, -1, -1, "  "},
        {"no stand with options", {{}, {}}, -1, -1, "  "},
        {"only disabled options still count as options", {{option(3, {1}, false, 0)}}, 0, 0, " 0/ 0"},
        {"one real option, day 3, two half hours: 63.275", {{option(3, {4, 5})}}, 63, 0, "63"},
        {"the same on one of two stands: 31.6375", {{option(3, {4, 5})}, {}}, 32, 0, "32/ 0"},
        {"days 0 and 8 count for n and bits only", {{option(0, {1}), option(8, {2})}}, 63, 0, "63"},
        {"a soft option alone", {{option(3, {4, 5}, true)}}, 0, 63, " 0/63"},
        {"every cap reached: 15900 x 0.00625 = 99.375", {[] {
             StandOptions many;
             for (int i = 0; i < 200; ++i)
                 many.push_back(option(1 + i % 7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                                  18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
             return many;
         }()},
         99, 0, "99"},
    };
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Stand> list;
        for (const StandOptions& o : c.stands)
            list.push_back(standWith(o));
        const QualityFactors q = lf_QualityFactor(list);
        EXPECT_EQ(gf_realQualityFactor(q), c.real);
        EXPECT_EQ(gf_softQualityFactor(q), c.soft);
        EXPECT_EQ(lf_qualityFactorText(q), c.text);
    }
}

// Below 45 the soft factor follows the slash, each padded to two places; blanks appear only when
// both are -1.
TEST(QualityFactor, TextShowsTheRealFactorAloneFrom45)
{
    EXPECT_EQ(lf_qualityFactorText(gf_qualityFactors(44, 7)), "44/ 7");
    EXPECT_EQ(lf_qualityFactorText(gf_qualityFactors(45, 7)), "45");
    EXPECT_EQ(lf_qualityFactorText(gf_qualityFactors(-1, 20)), "-1/20");
    EXPECT_EQ(lf_qualityFactorText(gf_qualityFactors(-1, -1)), "  ");
}

} // namespace
} // namespace apv
