// The text boxes (blocked callsign, destination, callsign look-up, simulator
// path) and the time shift.
#include "app/controls_fixture.h"
#include "shell/status_line.h"
#include "app/text_boxes.h"
#include "app/time_shift.h"
#include "foundation/time_source.h"
#include "livetraffic/rt_client.h"
#include "livetraffic/traffic_client.h"
#include "parking/park_airports.h"
#include "refdata/airports.h"

#include <filesystem>

namespace apv::test {
namespace {

using TextBoxesTest = ControlsTest;

// One row for the blocked callsign box: the setting in place beforehand, the text typed, the value
// expected in both setting and box, and the status message, which is empty when nothing should be
// said.
struct CallsignCase {
    const char* name;
    std::string before;
    std::string typed;
    std::string after;
    std::string shown;
    bool changed;   // saved, and the main loop told
};

class BlockCallsignTest : public ControlsTest, public ::testing::WithParamInterface<CallsignCase> {};

// Puts the row's old value in place, types into the box as a user would, then compares setting,
// box, message, log, main loop flag, file and button.
TEST_P(BlockCallsignTest, FourToEightCharactersUpperCased)
{
    const CallsignCase& c = GetParam();
    // The old value must not reach the file here: the refused rows start from DLH4 and still
    // expect nothing stored.
    blockCallsignPar.assign(c.before);
    // The button has to match the old value from the start, because refused rows expect it
    // unchanged: tooLong keeps DLH4, so the button stays enabled.
    unblockButton.enable(!c.before.empty());
    enter(blockCallsignPar, c.typed);
    EXPECT_EQ(blockCallsignPar.value(), c.after);
    EXPECT_EQ(boxText(blockCallsignPar), c.after) << "the box shows the setting";
    EXPECT_EQ(message(), c.shown);
    if (!c.shown.empty()) {
        EXPECT_TRUE(logged(c.shown));
    }
    EXPECT_EQ(blockListChanged.load(), c.changed);
    // Nothing stored and an empty string stored are different results. emptyUnblocks expects the
    // key with an empty value, emptyWithNone expects no key.
    EXPECT_EQ(stored("BLOCK_CALLSIGN"), c.changed ? std::optional<std::string>(c.after) : std::nullopt);
    EXPECT_EQ(enabled(unblockButton), !c.after.empty());
}

// The lengths sit on both sides of the limits: 3 and 9 characters are refused, 4 and 8 accepted.
// The row again shows that the comparison with the old value comes after upper-casing, since dLh4
// counts as DLH4.
INSTANTIATE_TEST_SUITE_P(
    Texts, BlockCallsignTest,
    ::testing::Values(
        CallsignCase{"tooShort", "", "abc", "", "callsign \"abc\" is not valid", false},
        CallsignCase{"tooLong", "DLH4", "abcdefghi", "DLH4", "callsign \"abcdefghi\" is not valid", false},
        CallsignCase{"lowerCase", "", "dlh4", "DLH4", "live aircraft with callsign \"DLH4\" will be blocked", true},
        CallsignCase{"eight", "", "Ezy12345", "EZY12345", "live aircraft with callsign \"EZY12345\" will be blocked",
                     true},
        CallsignCase{"again", "DLH4", "dLh4", "DLH4", "callsign \"DLH4\" was already set ...", false},
        CallsignCase{"emptyWithNone", "", "", "", "", false},
        CallsignCase{"emptyUnblocks", "DLH4", "", "", "no more blocking of live aircraft \"DLH4\"", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBoxesTest, UnblockButtonEndsTheBlock)
{
    enter(blockCallsignPar, "afr123");
    // Entering the callsign has already raised this flag. Without the reset the later check would
    // pass even if the click raised nothing.
    blockListChanged = false;
    click(unblockButton);
    EXPECT_EQ(blockCallsignPar.value(), "");
    EXPECT_EQ(stored("BLOCK_CALLSIGN"), "");
    EXPECT_EQ(message(), "no more blocking of live aircraft \"AFR123\"");
    EXPECT_TRUE(blockListChanged);
    EXPECT_FALSE(enabled(unblockButton));
}

TEST_F(TextBoxesTest, CallsignLookUpIsRequestedInUpperCaseAndNotSaved)
{
    enter(callsign2ObjectIdPar, "baw12");
    EXPECT_EQ(callsign2ObjectIdPar.value(), "BAW12");
    EXPECT_EQ(boxText(callsign2ObjectIdPar), "BAW12");
    // Taking the request must also clear it, or the check after the empty entry would still find
    // this one.
    EXPECT_TRUE(gf_takeRequest(callsignLookupRequested));
    EXPECT_EQ(stored("CALLSIGN_2_OBJECTID"), std::nullopt);

    enter(callsign2ObjectIdPar, "");
    EXPECT_EQ(callsign2ObjectIdPar.value(), "");
    EXPECT_FALSE(callsignLookupRequested) << "nothing to look up";
}

// One row for the destination box, which starts from EGLL. A refused text leaves EGLL in setting
// and file, while an empty one clears the setting and still expects EGLL in the file.
struct DestinationCase {
    const char* name;
    std::string typed;
    std::string after;
    std::string shown;
    std::optional<std::string> stored;
    bool edited;   // put first among the park airports
    bool rereadEnabled;
};

class DestinationTest : public ControlsTest, public ::testing::WithParamInterface<DestinationCase> {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The park airports list is written into this folder during the test, so it has to exist
        // first.
        std::filesystem::create_directories(dir / "airports");
        airports = {Airport{"EDDF", "FRA", 50.0333, 8.5706, 364}, Airport{"EGLL", "LHR", 51.47, -0.4543, 83}};
    }
};

TEST_P(DestinationTest, FourCharactersOfAKnownAirport)
{
    const DestinationCase& c = GetParam();
    // Unlike the start value in the callsign test, this one is expected in the file too: the
    // refused rows look for EGLL there.
    destinationPar.set("EGLL");
    rereadButton.enable(true);
    // With EGLL alone in the list, a different first entry can only come from the typed
    // destination.
    parkAirports = {ParkAirport{"EGLL", "", 51.47, -0.4543, 0}};
    enter(destinationPar, c.typed);
    EXPECT_EQ(destinationPar.value(), c.after);
    EXPECT_EQ(message(), c.shown);
    EXPECT_TRUE(logged(c.shown));
    EXPECT_EQ(stored("DESTINATION"), c.stored);
    // Stops the test here on an empty list, since front() on an empty vector is undefined.
    ASSERT_FALSE(parkAirports.empty());
    EXPECT_EQ(parkAirports.front().icao, c.edited ? "EDDF" : "EGLL");
    if (c.edited) {
        EXPECT_DOUBLE_EQ(parkAirports.front().lat, 50.0333);
        EXPECT_EQ(boxText(destinationPar), "EDDF");
        EXPECT_NE(readFile(dir / "airports" / "my_park_airports.txt").find("EDDF"), std::string::npos);
    }
    EXPECT_EQ(enabled(rereadButton), c.rereadEnabled);
}

// A wrong length is reported as not valid, with the text as typed. Four characters without a
// matching airport are reported as unknown, in upper case. Typing egll while EGLL is set changes
// nothing, so the re-read button stays enabled.
INSTANTIATE_TEST_SUITE_P(
    Codes, DestinationTest,
    ::testing::Values(DestinationCase{"known", "eddf", "EDDF", "New destination: EDDF", "EDDF", true, false},
                      DestinationCase{"three", "EDD", "EGLL", "destination \"EDD\" is not valid", "EGLL", false, true},
                      DestinationCase{"five", "EDDFX", "EGLL", "destination \"EDDFX\" is not valid", "EGLL", false,
                                      true},
                      DestinationCase{"unknown", "zzzz", "EGLL", "destination \"ZZZZ\" is unknown ...", "EGLL", false,
                                      true},
                      DestinationCase{"again", "egll", "EGLL", "destination \"EGLL\" was already set ...", "EGLL",
                                      false, true},
                      DestinationCase{"empty", "", "", "destination set to empty", "EGLL", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

class SimPathTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // Each folder serves a row: a real Community, none at all, one with an extension, and one
        // nested below another of the same name. The entry file/x is there to create the parent
        // folder for the plain file written next.
        for (const char* folder : {"pkgs/Community", "other", "old/Community.old", "Community/nested/Community",
                                   "file/x"})
            std::filesystem::create_directories(root / folder);
        writeFile(root / "file" / "Community", "not a folder");
    }
    std::string at(const std::string& relative) const { return (root / relative).string(); }

    // This initialiser may use dir because base class members are constructed before those of the
    // derived class.
    std::filesystem::path root = dir / "sim";
};

struct SimPathCase {
    const char* name;
    std::string typed;     // below the test's sim folder
    std::string stored;    // below the sim folder; empty: nothing stored
    std::string shown;
};

class SimPathCaseTest : public SimPathTest, public ::testing::WithParamInterface<SimPathCase> {};

// Calls the path handler directly with a path below the test's folder, then checks either a stored
// package root with one restart request, or a refusal that leaves file and exit calls untouched.
TEST_P(SimPathCaseTest, ThePackageRootIsStoredAndTheProgramRestarts)
{
    const SimPathCase& c = GetParam();
    // An error is put up first so that its removal can be seen. The check holds for refused paths
    // as well.
    gf_showError("150: no install path");
    lf_newSimPath(msfsInstallPathPar, at(c.typed));
    EXPECT_EQ(error(), "") << "a typed path ends the error";
    // The pattern comes from the row, so it is only known at run time. Just the row missing has a
    // placeholder, and fmt ignores the unused argument in the others.
    EXPECT_EQ(message(), fmt::format(fmt::runtime(c.shown), at(c.typed)));
    if (c.stored.empty()) {
        EXPECT_EQ(stored("MSFS_INSTALL_PATH"), std::nullopt);
        EXPECT_TRUE(exitCalls().empty());
    } else {
        // Comparing as paths tolerates a different separator style, but a trailing separator left
        // in the value would still make the two unequal.
        EXPECT_EQ(std::filesystem::path(msfsInstallPathPar.value()), root / c.stored);
        EXPECT_EQ(stored("MSFS_INSTALL_PATH"), msfsInstallPathPar.value());
        EXPECT_EQ(exitCalls(), (std::vector<ExitCall>{{ExitReason::RESTART_IPP, 3}}));
    }
}

const std::string restarting = "Community path found, APVA will restart ...";
const std::string notCommunity = "This path exists but is not a path to Community ...";

// Community is cut off only as the last part of the path. Community/nested holds a Community of
// its own, so it is stored whole and not cut at the earlier folder of that name. A plain file
// called Community does not count.
INSTANTIATE_TEST_SUITE_P(
    Paths, SimPathCaseTest,
    ::testing::Values(SimPathCase{"root", "pkgs", "pkgs", restarting},
                      SimPathCase{"communityItself", "pkgs/Community", "pkgs", restarting},
                      SimPathCase{"trailingSeparator", "pkgs/Community/", "pkgs", restarting},
                      SimPathCase{"communityEarlierInThePath", "Community/nested", "Community/nested", restarting},
                      SimPathCase{"noCommunity", "other", "", notCommunity},
                      SimPathCase{"communityWithExtension", "old/Community.old", "", notCommunity},
                      SimPathCase{"communityAFile", "file", "", notCommunity},
                      SimPathCase{"missing", "nowhere", "", "This install path does not exist: {}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimPathTest, EnterStoresThePathOfTheSelectedEdition)
{
    // With this switch off the typed path belongs to the 2024 setting, and the other edition's
    // setting has to stay empty.
    msfs2020Par.value = false;
    enter(allInstallPathPar, at("pkgs/Community"));
    EXPECT_EQ(std::filesystem::path(msfs2024InstallPathPar.value()), root / "pkgs");
    EXPECT_EQ(msfsInstallPathPar.value(), "");
}

TEST_F(SimPathTest, AnEmptyPathEmptiesTheSettingWithoutARestart)
{
    // A value must be there beforehand, otherwise the emptied setting would prove nothing.
    msfsInstallPathPar.assign(at("pkgs"));
    lf_newSimPath(msfsInstallPathPar, "");
    EXPECT_EQ(msfsInstallPathPar.value(), "");
    EXPECT_EQ(stored("MSFS_INSTALL_PATH"), "");
    EXPECT_TRUE(exitCalls().empty());
}

// One row for the time shift: the minutes passed in, whether the call is quiet, the three parts
// expected after the split, the text on the status line, and whether old aircraft are to be
// removed.
struct ShiftCase {
    const char* name;
    int minutes;
    bool quiet;
    int days, hours, mins;
    std::string shown;   // "before": the old text stays
    bool removal;
};

class TimeShiftTest : public ControlsTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(TimeShiftTest, SplitCappedAnnouncedAndTheOldAircraftRemoved)
{
    const ShiftCase& c = GetParam();
    // A known text on the status line shows whether the call wrote anything. The row quiet expects
    // it to survive, whereas quietZero expects it replaced.
    gf_showMessage("before", false);
    lf_setTimeShift(c.minutes, c.quiet);
    EXPECT_EQ(timeShiftDaysPar.value, c.days);
    EXPECT_EQ(timeShiftHoursPar.value, c.hours);
    EXPECT_EQ(timeShiftMinsPar.value, c.mins);
    EXPECT_EQ(stored("TIME_SHIFT_DAYS"), std::to_string(c.days));
    EXPECT_EQ(stored("TIME_SHIFT_HOURS"), std::to_string(c.hours));
    EXPECT_EQ(stored("TIME_SHIFT_MINS"), std::to_string(c.mins));
    // Put together again from the capped parts, so 50000 minutes give 28 * 1440 = 40320, and both
    // clients must hold that figure and not the one passed in.
    const int total = c.days * 1440 + c.hours * 60 + c.mins;
    EXPECT_EQ(weatherClient.toffset, total);
    EXPECT_EQ(trafficClient.toffset, total);
    EXPECT_EQ(timeShiftActive, total > 0);
    EXPECT_EQ(message(), c.shown);
    // Without a shift the box is expected empty, not showing 0.
    EXPECT_EQ(boxText(timeShiftMinsPar), total == 0 ? "" : std::to_string(c.mins));
    EXPECT_EQ(timeShiftRemovalRequested.load(), c.removal);
    EXPECT_EQ(parkingRecomputeRequested.load(), c.removal);
    // Exactly 40320 minutes is still allowed and must not log the limit.
    EXPECT_EQ(logged("Time shifting is limited to 4 weeks"), c.minutes > 40320);
}

// The split takes days first, then hours: 1501 = 1440 + 60 + 1 gives 1, 1, 1, and 90 gives 1 hour
// 30. A shift of zero still asks for the removal unless the call is quiet.
INSTANTIATE_TEST_SUITE_P(
    Minutes, TimeShiftTest,
    ::testing::Values(ShiftCase{"one", 1, false, 0, 0, 1, "Time shifted 1 minute", true},
                      ShiftCase{"ninety", 90, false, 0, 1, 30, "Time shifted 90 minutes", true},
                      ShiftCase{"fourWeeks", 40320, false, 28, 0, 0, "Time shifted 40320 minutes", true},
                      ShiftCase{"aboveFourWeeks", 50000, false, 28, 0, 0, "Time shifted 40320 minutes", true},
                      ShiftCase{"zero", 0, false, 0, 0, 0, "Time shift = 0", true},
                      ShiftCase{"quietZero", 0, true, 0, 0, 0, "Time shift = 0", false},
                      ShiftCase{"quiet", 1501, true, 1, 1, 1, "before", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each entry is combined with the parts already set: 2 hours make 120 minutes, and 1 more day
// makes 1440 + 120 = 1560.
TEST_F(TextBoxesTest, TypedShiftPartsMakeOneShift)
{
    lf_enableControlsAfterStart();
    enter(timeShiftHoursPar, "2");
    EXPECT_EQ(message(), "Time shifted 120 minutes");
    enter(timeShiftDaysPar, "1");
    EXPECT_EQ(message(), "Time shifted 1560 minutes");
    EXPECT_EQ(trafficClient.toffset, 1560);
    EXPECT_TRUE(timeShiftRemovalRequested);
    enter(timeShiftMinsPar, "75");
    // The surplus is cut, not carried into the hours: 75 becomes 59, and the total 1560 + 59 =
    // 1619.
    EXPECT_EQ(timeShiftMinsPar.value, 59) << "within the part's bounds";
    EXPECT_EQ(trafficClient.toffset, 1619);
}

} // namespace
} // namespace apv::test
