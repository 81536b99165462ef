/*
 * Checks where the learned stand file of an airport lies and what reading it does to the stands
 * and settings that came from the stock file. The path test calls the path function directly. The
 * others share a fixture that writes a stock file with two stands, lets each test write a learned
 * file beside it, and then reads both through one call on the stock file. Results arrive in
 * globals (the stands, the parameters, the log) and in the app links, which the fixture replaces
 * with recording lambdas. A test therefore writes the learned file first, reads next and looks at
 * the globals last.
 */
#include "parking/learned_stand_file.h"

#include "foundation/path_text.h"
#include "foundation/settings.h"
#include "parking/app_links.h"
#include "parking/stand_file_reader.h"
#include "parking_fixture.h"
#include "shell/run_state.h"
#include "shell/window_values.h"

#include <gtest/gtest.h>

namespace apv {
namespace {

// One row of the path table: the stand file that was read, the publisher named for it, and the
// learned file expected for the pair.
struct PathCase {
    const char* standFile;
    const char* publisher;
    const char* learned; // "" for none
};

TEST(LearnedApfPath, OnePlaceForReadingAndSavingByThePublisher)
{
    // Only "stock" and "simaddon" have folders of their own; other publishers go below thirdparty.
    // Separators, a colon, a question mark or a tab each become one underscore, so "a/b" gives
    // "a_b", and a dot at the end is dropped. Windows device names get an underscore appended
    // whatever their case and even with an extension, as "nul.txt" shows, while "Console" merely
    // starts like one and stays. Where nothing usable is left, the folder is "_", so no name can
    // climb out of the learned folder.
    const PathCase cases[] = {
        {"archive/stock/EGLL.xml", "stock", "airports/learned/stock/EGLL.xml"},
        {"archive/simaddon/EGLL.xml", "simaddon", "airports/learned/simaddon/EGLL.xml"},
        {"airports/my_simaddon/EGLL.xml", "simaddon", "airports/learned/simaddon/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "Foo Bar", "airports/learned/thirdparty/Foo Bar/EGLL.xml"},
        {"archive/thirdparty/Foo%20Bar/EGLL.xml", "Foo Bar", "airports/learned/thirdparty/Foo Bar/EGLL.xml"},
        // The saving goes by the publisher, so the reading does too.
        {"archive/thirdparty/Foo%20Bar/EGLL.xml", "FooBar Studios", "airports/learned/thirdparty/FooBar Studios/EGLL.xml"},
        {"archive/stock/EGLL.xml", "unknown", "airports/learned/thirdparty/unknown/EGLL.xml"},
        // Without a publisher the folder of the stand file tells.
        {"archive/stock/EGLL.xml", "", "airports/learned/stock/EGLL.xml"},
        {"airports/my_simaddon/EGLL.xml", "", "airports/learned/simaddon/EGLL.xml"},
        {"archive/thirdparty/Foo%20Bar/EGLL.xml", "", "airports/learned/thirdparty/Foo Bar/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "", "airports/learned/thirdparty/_/EGLL.xml"},
        // A publisher that is no plain folder name gets one made of it.
        {"airports/my_thirdparty/EGLL.xml", "Example Scenery Inc.",
         "airports/learned/thirdparty/Example Scenery Inc/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "..", "airports/learned/thirdparty/_/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", ".", "airports/learned/thirdparty/_/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "a/b", "airports/learned/thirdparty/a_b/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "a\\b", "airports/learned/thirdparty/a_b/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "C:", "airports/learned/thirdparty/C_/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "x?y", "airports/learned/thirdparty/x_y/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "CON", "airports/learned/thirdparty/CON_/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "nul.txt", "airports/learned/thirdparty/nul.txt_/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "com1", "airports/learned/thirdparty/com1_/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "Maker.", "airports/learned/thirdparty/Maker/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "Maker\t2", "airports/learned/thirdparty/Maker_2/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", "Console", "airports/learned/thirdparty/Console/EGLL.xml"},
        {"airports/my_thirdparty/EGLL.xml", ".hidden maker", "airports/learned/thirdparty/.hidden maker/EGLL.xml"},
    };
    for (const PathCase& c : cases) {
        // Both arguments count: the publisher picks the folder if there is one, and the stand file
        // gives the file name and the fallback folder.
        const auto path = lf_learnedApfPath(c.standFile, c.publisher);
        EXPECT_EQ(gf_pathText(path), c.learned) << c.standFile << " of " << c.publisher;
    }
}

// Fixture with a stock file of two stands: A1 holds one option, A2 none. Tests count on this, for
// instance when they expect two stands after a read or id 3 for the first manual one.
class LearnedFile : public test::ParkingFolder {
protected:
    void SetUp() override
    {
        test::ParkingFolder::SetUp();
        ParkingAppLinks& links = gf_parkingAppLinks();
        // Records n before bounding it. The parameter would end up in bounds either way, so only
        // this list shows whether the reader had already bounded the value: a file value of 0 has
        // to arrive here as 2.
        links.setLateralRange = [this](int n) {
            rangesSet.push_back(n);
            lateralRangePar.value = lateralRangePar.bounded(n);
            rangeNm = n;
        };
        links.autoRange = [this] { ++autoRanges; };
        links.clearParametersChanged = [this] { ++parametersCleared; };
        // The option the merge tests compare against: G-EUPT on day 3 in half hours 10 and 11 as
        // BAW1. The radius of 20 is in metres, while the stands hold nautical miles, hence the
        // 20.0 / 1852 expected further down.
        stock.stand(test::parkposText("A1", test::placedAt(51.47, -0.45, 20),
                                      R"(<opt reg="G-EUPT" day="3" hh="10,11" cs="BAW1"/>)"))
            .stand(test::parkposText("A2", test::placedAt(51.471, -0.45, 20)));
        stock.writeTo(stockFile);
    }
    void TearDown() override
    {
        // The links are global and their lambdas capture this fixture, so they are emptied before
        // it is destroyed; otherwise a later call would reach a dead object.
        gf_parkingAppLinks() = {};
        test::ParkingFolder::TearDown();
    }

    // Reads the stock file, which brings in the learned file as well. An empty return means
    // success, also when parts of the learned file were refused; those show in the log. The stands
    // are cleared first so that tests reading in a loop start each pass from none.
    std::string read()
    {
        stands.clear();
        return gf_readApf(stockFile, info, factors);
    }

    // A learned file with these parameters (after the name and publisher) and stands.
    void learn(const std::vector<std::pair<std::string, std::string>>& parameters, const std::vector<std::string>& parkpos)
    {
        test::StandFileText file;
        // The same airport name as in the stock file, so that no warning about differing names is
        // logged unless a test passes its own airport_name, which then replaces this one.
        file.parameters = {{"airport_name", "London Heathrow"}, {"publisher", "simaddon"}};
        for (const auto& [k, v] : parameters)
            file.set(k, v);
        file.parkpos = parkpos;
        file.writeTo(learnedFile);
    }

    // Finds a stand by name and throws if there is none, so a test stops with the missing name in
    // its message. The reference points into the global stands and must not be used after the next
    // read().
    const Stand& stand(const std::string& name)
    {
        for (const Stand& s : stands)
            if (s.name == name)
                return s;
        throw std::runtime_error("no stand " + name);
    }

    // This folder and the publisher "simaddon" set below both lead to the learned path in the next
    // line; change one and the others must follow.
    const std::string stockFile = "airports/my_simaddon/EGLL.xml";
    const std::filesystem::path learnedFile = "airports/learned/simaddon/EGLL.xml";
    // Where the reader puts a copy of a learned file it could not read whole. Its absence shows
    // that the file was taken in completely.
    const std::filesystem::path keptCopy = "airports/learned/simaddon/EGLL.0.xml";
    test::StandFileText stock = test::StandFileText().set("publisher", "simaddon");
    ApfInfo info;
    QualityFactors factors = 0;
    // The ranges asked for through the links, in order of the calls.
    std::vector<int> rangesSet;
    int autoRanges = 0;
    int parametersCleared = 0;
};

TEST_F(LearnedFile, MergesNewOptionsAfterTheArchivedOnesAndDropsRepeats)
{
    // The first option shares registration, day, callsign and half hour 11 with the stock one and
    // is dropped whole: its half hour 12 is not added to the stock option either. The other three
    // differ in day or kind and are kept.
    learn({}, {test::parkposText("A1", "",
                                 R"(<opt reg="G-EUPT" day="3" hh="11,12" cs="BAW1"/>)"  // repeats the stock option
                                 R"(<opt reg="G-EUPT" day="4" hh="11" cs="BAW1"/>)"     // another day
                                 R"(<opt reg="G-EUPT" day="4" hh="11" soft="true"/>)"   // another kind
                                 R"(<opt reg="G-EUPT" day="4" hh="20,21" cs="TOW 1"/>)" // tows are learnt too
                                 )});
    ASSERT_EQ(read(), "");
    const StandOptions& o = stand("A1").options;
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(o[0].halfHours, HalfHourSet().set(10).set(11)) << "the archived option stays as it was";
    EXPECT_FALSE(o[0].learned);
    // Ids go on after the stock option's 1, and the dropped repeat uses none up.
    EXPECT_EQ((std::vector<std::int32_t>{o[1].id, o[2].id, o[3].id}), (std::vector<std::int32_t>{2, 3, 4}));
    EXPECT_TRUE(o[1].learned && o[2].soft && o[3].callsign == "TOW 1");
    EXPECT_EQ(o[1].airline, "BAW") << "the data base names the registration's airline";
    EXPECT_FALSE(handmadeApf);
    EXPECT_EQ(parametersCleared, 1);
    EXPECT_TRUE(logHas("Read from learned airport file: \"airports/learned/simaddon/EGLL.xml\""));
    // Dropping a repeat is normal merging and does not count as a file not read whole.
    EXPECT_FALSE(std::filesystem::exists(keptCopy));
}

TEST_F(LearnedFile, RadiusAndCargoChanges)
{
    // The change flags decide, not the presence of a value: A2 says its radius changed but gives
    // none, which yields 0 and not the stock radius.
    learn({}, {test::parkposText("A1", R"(radius_change="true" radius="18.5" cargo_change="true" cargo="true")"),
               test::parkposText("A2", R"(radius_change="true")")});
    ASSERT_EQ(read(), "");
    // Metres in the file become nautical miles on the stand.
    EXPECT_DOUBLE_EQ(stand("A1").radius, 18.5 / 1852);
    EXPECT_TRUE(stand("A1").radiusChanged && stand("A1").cargoChanged && stand("A1").cargo);
    EXPECT_EQ(stand("A2").radius, 0.0);
    EXPECT_TRUE(stand("A2").radiusChanged);
    EXPECT_FALSE(stand("A2").cargoChanged);
}

TEST_F(LearnedFile, ManualStands)
{
    // Only M1 is acceptable. A2 takes the name of a stock stand, M2 lies next to zero latitude and
    // longitude, and M3 has no radius. Each refusal is logged and leaves the other stands alone.
    learn({}, {test::parkposText("M1", test::placedAt(51.472, -0.45, 15) + R"( manual="true" heading="90")",
                                 R"(<opt reg="" airl="EZY" type="A320" day="1" hh="1"/>)"),
               test::parkposText("A2", test::placedAt(51.472, -0.45, 15) + R"( manual="true")"),
               test::parkposText("M2", test::placedAt(0.0005, 0.01, 15) + R"( manual="true")"),
               test::parkposText("M3", test::placedAt(51.473, -0.45, 0) + R"( manual="true")")});
    ASSERT_EQ(read(), "");
    ASSERT_EQ(stands.size(), 3u);
    const Stand& m1 = stand("M1");
    EXPECT_TRUE(m1.manual);
    // Degrees in the file, radians on the stand: 90 becomes pi / 2.
    EXPECT_DOUBLE_EQ(m1.heading, pi / 2);
    ASSERT_EQ(m1.options.size(), 1u);
    EXPECT_TRUE(m1.options[0].learned);
    // Follows the stock stands, which have ids 1 and 2; refused stands before or after it leave no
    // gap.
    EXPECT_EQ(m1.id, 3);
    EXPECT_TRUE(logHas("===> manually created standid A2 already exists in airports/learned/simaddon/EGLL.xml"));
    EXPECT_TRUE(logHas("===> manually created standid M2 misses correct attributes in airports/learned/simaddon/EGLL.xml"));
    EXPECT_TRUE(logHas("===> manually created standid M3 misses correct attributes"));
}

// A number that is no finite one is refused with a line naming stand and
// field; what else the stand holds is kept.
TEST_F(LearnedFile, ANonFiniteRadiusChangeKeepsTheStandAndItsOptionsAndAManualStandIsRefused)
{
    // 1e400 is written as an ordinary number but exceeds the largest double, about 1.8e308, so it
    // is refused just like "nan" and "inf".
    learn({}, {test::parkposText("A1", R"(radius_change="true" radius="nan")",
                                 R"(<opt reg="G-EUPT" day="4" hh="11" cs="BAW1"/>)"),
               test::parkposText("A2", R"(radius_change="true" radius="1e400")"),
               test::parkposText("M1", test::placedAt(51.472, -0.45, 15) + R"( manual="true" heading="inf")"),
               test::parkposText("M2", R"(latitude="nan" longitude="-0.45" radius="15" manual="true")")});
    ASSERT_EQ(read(), "");
    EXPECT_DOUBLE_EQ(stand("A1").radius, 20.0 / 1852) << "the stock file's radius";
    // Unlike a missing radius, which counts as a change to 0, a refused one leaves both the radius
    // and the flag untouched.
    EXPECT_FALSE(stand("A1").radiusChanged);
    EXPECT_EQ(stand("A1").options.size(), 2u) << "the stock option and the learnt one";
    EXPECT_DOUBLE_EQ(stand("A2").radius, 20.0 / 1852);
    EXPECT_EQ(stands.size(), 2u) << "no manual stand";
    EXPECT_TRUE(logHas("===> stand A1: radius=\"nan\" is no finite number, refused")) << logText();
    EXPECT_TRUE(logHas("===> stand A2: radius=\"1e400\" is no finite number, refused"));
    EXPECT_TRUE(logHas("===> stand M1: heading=\"inf\" is no finite number, refused"));
    EXPECT_TRUE(logHas("===> stand M2: latitude=\"nan\" is no finite number, refused"));
    // A manual stand with a refused number gets two lines: one for the field and this one for the
    // stand.
    EXPECT_TRUE(logHas("===> manually created standid M1 misses correct attributes"));
}

TEST_F(LearnedFile, AHandmadeFileReplacesTheStandsWhateverItsValue)
{
    // The mere presence of "handmade" makes the file replace the stock stands, even with the value
    // "false".
    learn({{"handmade", "false"}, {"altitude", "90"}, {"Qf_real", "70"}},
          {test::parkposText("H1", test::placedAt(51.48, -0.45, 30), R"(<opt reg="" airl="EZY" type="A320" day="1" hh="1"/>)")});
    ASSERT_EQ(read(), "");
    EXPECT_TRUE(handmadeApf);
    ASSERT_EQ(stands.size(), 1u);
    EXPECT_EQ(stands[0].name, "H1");
    // Options of a hand-made file count as the airport's own, not as learnt.
    EXPECT_FALSE(stands[0].options[0].learned);
    // The file's Qf_real of 70 is not taken over.
    EXPECT_EQ(gf_realQualityFactor(factors), 63) << "computed from the stands read";
    EXPECT_TRUE(logHas("          handmade                : false\r\n"));
    EXPECT_TRUE(logHas("A handmade airport file overruled the archived file!"));
    EXPECT_TRUE(logHas("Airport file read from \"airports/learned/simaddon/EGLL.xml\" for London Heathrow"));
}

// Learned file parameters and the values expected after the read. maxFitFl is maxFit in hours,
// with one half hour added: 11 gives (11 + 1) / 2 = 6.0, 47 gives 24.0 and 0 gives 0.5.
struct SettingsCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> parameters;
    int maxLive;
    int parkingPercentage;
    int maxFit;
    float maxFitFl;
};

TEST_F(LearnedFile, PerAirportSettingsWithinTheirBounds)
{
    // Values out of range are moved to the nearest bound, not refused: -1 to 300 for MAX_LIVE, 0
    // to 100 for parking_percentage and 0 to 47 for MAX_FIT.
    const SettingsCase cases[] = {
        {"nothing set", {}, -1, 30, 47, 24.0f},
        {"in bounds", {{"MAX_LIVE", "80"}, {"parking_percentage", "45"}, {"MAX_FIT", "11"}}, 80, 45, 11, 6.0f},
        {"above", {{"MAX_LIVE", "900"}, {"parking_percentage", "150"}, {"MAX_FIT", "60"}}, 300, 100, 47, 24.0f},
        {"below", {{"MAX_LIVE", "-7"}, {"parking_percentage", "-5"}, {"MAX_FIT", "-3"}}, -1, 0, 0, 0.5f},
        {"MAX_FIT_WEEK stands in for MAX_FIT", {{"MAX_FIT_WEEK", "11"}}, -1, 30, 11, 6.0f},
        {"MAX_FIT wins over MAX_FIT_WEEK", {{"MAX_FIT", "3"}, {"MAX_FIT_WEEK", "11"}}, -1, 30, 3, 2.0f},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 50 is expected in none of the cases, so a MAX_LIVE left as it was would be noticed.
        // parkingPercentagePar is not set here: the fourth case leaves it at 0 and the fifth
        // expects 30, so the read itself has to put it back.
        maxLivePar.value = 50;
        maxFitPar.value = 47;
        maxFitFlPar.value = 24.0f;
        learn(c.parameters, {});
        ASSERT_EQ(read(), "");
        EXPECT_EQ(maxLivePar.value, c.maxLive);
        EXPECT_EQ(parkingPercentagePar.value, c.parkingPercentage);
        EXPECT_EQ(maxFitPar.value, c.maxFit);
        EXPECT_EQ(maxFitFlPar.value, c.maxFitFl);
    }
    EXPECT_TRUE(logHas("          MAX_FIT                 : 47 (max number of half hours, is 24 hrs decimal)\r\n"));
    // The log spans all the cases; this line stems from the third, where the parameter itself
    // ended at 100.
    EXPECT_TRUE(logHas("          parking_percentage      : 150\r\n")) << "logged as read";
}

TEST_F(LearnedFile, BoolSettingsAndTheirCheckBoxes)
{
    // "1" and "yes" are expected to switch a setting on just as "true" does.
    learn({{"WEEK", "true"}, {"PARK_FAKE", "1"}, {"PARK_SOFT", "false"}, {"INITIAL_LOAD_ONLY", "yes"},
           {"RT_PARKTRAFFIC_ONLY", "true"}, {"LEARN_SOFT", "false"}},
          {});
    ASSERT_EQ(read(), "");
    EXPECT_TRUE(weekPar.value && parkFakePar.value && initialLoadOnlyPar.value && rtParkTrafficOnlyPar.value);
    EXPECT_FALSE(parkSoftPar.value || learnSoftPar.value);
    EXPECT_TRUE(logHas("          WEEK                    : true\r\n"));
}

// Parameters and what they should cause: the calls to setLateralRange in order, the range in
// force, the manual range kept in savedLateralRange, and the number of calls to autoRange.
struct RangeCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<int> rangesSet;
    int lateralRange;
    int manualRange;
    int autoRanges;
};

// The range comes from the file's value within LATERAL_RANGE's bounds, and
// with AUTO_RANGE off that same value is restored, not the manual range of
// before the file was read.
TEST_F(LearnedFile, LateralRangeFromTheBoundedFileValue)
{
    // With both parameters and the automatic off, the range is set twice: once for LATERAL_RANGE
    // and again when AUTO_RANGE restores it, hence {50, 50}. With the automatic on, -5 is bounded
    // to 2, set once and kept as the manual range. Without LATERAL_RANGE the earlier manual range
    // 33 is used, and without AUTO_RANGE that 33 stays as it was.
    const RangeCase cases[] = {
        {"in bounds, automatic off", {{"LATERAL_RANGE", "50"}, {"AUTO_RANGE", "false"}}, {50, 50}, 50, 33, 0},
        {"zero, automatic off", {{"LATERAL_RANGE", "0"}, {"AUTO_RANGE", "false"}}, {2, 2}, 2, 33, 0},
        {"2000000, automatic off", {{"LATERAL_RANGE", "2000000"}, {"AUTO_RANGE", "false"}}, {100, 100}, 100, 33, 0},
        {"automatic on keeps the file value as manual range", {{"LATERAL_RANGE", "-5"}, {"AUTO_RANGE", "true"}}, {2}, 2, 2, 1},
        {"no range, automatic off: the manual range", {{"AUTO_RANGE", "false"}}, {33}, 33, 33, 0},
        {"range alone", {{"LATERAL_RANGE", "70"}}, {70}, 70, 33, 0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        rangesSet.clear();
        autoRanges = 0;
        // 40 and 33 differ from each other and from the file values, so a wrong result tells which
        // source it came from.
        lateralRangePar.value = 40;
        savedLateralRange = 33;
        learn(c.parameters, {});
        ASSERT_EQ(read(), "");
        EXPECT_EQ(rangesSet, c.rangesSet);
        EXPECT_EQ(lateralRangePar.value, c.lateralRange);
        EXPECT_EQ(savedLateralRange, c.manualRange);
        EXPECT_EQ(autoRanges, c.autoRanges);
    }
}

TEST_F(LearnedFile, ADifferentAirportNameIsShownAndLogged)
{
    learn({{"airport_name", "Heathrow"}}, {});
    // Differing names are a warning only; the read still succeeds.
    ASSERT_EQ(read(), "");
    EXPECT_TRUE(logHas("Warning: learned file airport name: \"Heathrow\" differs from archived file airport name: "
                       "\"London Heathrow\""));
}

// The raw text of a learned file that cannot be read whole, the number of stands expected
// afterwards, and a line the log must hold.
struct KeptCase {
    const char* name;
    std::string content;
    std::size_t standsAfter;
    const char* logLine;
};

// What was not read whole would be lost by the next save over it: a copy of
// it is kept first.
TEST_F(LearnedFile, AFileNotReadWholeIsKeptAsACopy)
{
    test::StandFileText noMeta;
    noMeta.meta = false;
    noMeta.stand(test::parkposText("A1", "", R"(<opt reg="X" airl="EZY" type="A320" day="1" hh="1"/>)"));
    // The third stand repeats the name H1. The resulting exception ends up in the log, and read()
    // still returns an empty text.
    test::StandFileText handmadeTwice;
    handmadeTwice.set("handmade", "true")
        .stand(test::parkposText("H1", test::placedAt(51.48, -0.45, 30)))
        .stand(test::parkposText("H2", test::placedAt(51.481, -0.45, 30)))
        .stand(test::parkposText("H1", test::placedAt(51.482, -0.45, 30)));
    // Z9 is not in the stock file and is not marked manual, so its option has no stand to go to.
    test::StandFileText unknownStand;
    unknownStand.stand(test::parkposText("Z9", "", R"(<opt reg="X" airl="EZY" type="A320" day="1" hh="1"/>)"));
    const KeptCase cases[] = {
        {"not XML", "<meta><info", 2, "airports/learned/simaddon/EGLL.xml found, but could not be loaded, saved as *.0.xml"},
        {"no meta block", noMeta.text(), 2, "airports/learned/simaddon/EGLL.xml was not read whole, saved as *.0.xml"},
        {"hand-made with a name twice", handmadeTwice.text(), 2,
         "exception in lf_readLearned: 94: Parking position H1 appears more than once?"},
        {"a stand that is not there", unknownStand.text(), 2, "learned stand Z9 in airports/learned/simaddon/EGLL.xml not found?"},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy left by the case before, so that the comparison below can only succeed
        // with one made in this pass.
        std::filesystem::remove(keptCopy);
        // Written as raw text, since learn() produces well-formed files with a meta block.
        test::writeFile(learnedFile, c.content);
        ASSERT_EQ(read(), "");
        EXPECT_EQ(stands.size(), c.standsAfter);
        EXPECT_TRUE(logHas(c.logLine));
        EXPECT_EQ(test::readFile(keptCopy), c.content);
        // The file is copied, not moved: the learned file stays in place unchanged.
        EXPECT_EQ(test::readFile(learnedFile), c.content);
    }
}

} // namespace
} // namespace apv
