// The settings table held against the program's list of settings: a wrong
// key, default, bound, control id or row here means later code reads or
// shows the wrong setting.
#include "foundation/settings.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace apv {
namespace {

// One setting in comparable form. Defaults and bounds are held as text so that bools, ints, floats
// and strings fit the same columns and one comparison serves them all. The object pointer ties an
// expected row to the setting it describes.
struct Row {
    const ParameterBase* object;
    std::string key;
    std::string type; // bool, int, float, text, button
    std::string def;
    std::string min;
    std::string max;
    int controlId; // 0: no control
    int rowY;
    bool stored;
};

// What an object says of itself, in the terms of the table.
Row lf_describe(const ParameterBase* p)
{
    // Starts with "?" as the type, which no row of the table uses, so an object of a class that
    // the chain below does not know fails the comparison. Id and row stay 0 unless a control is
    // found.
    Row r{p, p->key, "?", "", "", "", 0, 0, false};
    if (const auto* b = dynamic_cast<const BoolParameter*>(p)) {
        r.type = "bool";
        r.def = fmt::format("{}", b->defaultValue);
        r.min = fmt::format("{}", b->minimum);
        r.max = fmt::format("{}", b->maximum);
        // Besides describing the setting, this checks that it still holds its default. A test that
        // changes a shared setting therefore has to put it back, or this check can fail when it
        // runs later in the same process.
        EXPECT_EQ(b->value.load(), b->defaultValue) << p->key;
    } else if (const auto* n = dynamic_cast<const NumberParameter*>(p)) {
        r.type = "int";
        r.def = fmt::format("{}", n->defaultValue);
        r.min = fmt::format("{}", n->minimum);
        r.max = fmt::format("{}", n->maximum);
        EXPECT_EQ(n->value.load(), n->defaultValue) << p->key;
    } else if (const auto* f = dynamic_cast<const FloatParameter*>(p)) {
        r.type = "float";
        // One decimal is the form the table uses, so 24 appears as 24.0 and a half as 0.5.
        r.def = fmt::format("{:.1f}", f->defaultValue);
        r.min = fmt::format("{:.1f}", f->minimum);
        r.max = fmt::format("{:.1f}", f->maximum);
        EXPECT_EQ(f->value.load(), f->defaultValue) << p->key;
    } else if (const auto* s = dynamic_cast<const StringParameter*>(p)) {
        r.type = "text";
        r.def = s->defaultValue;
        r.min = s->minimum;
        r.max = s->maximum;
        EXPECT_EQ(s->value(), s->defaultValue) << p->key;
    } else if (dynamic_cast<const ParameterButton*>(p) != nullptr) {
        r.type = "button";
    }
    // Asked apart from the chain above because having a control does not depend on the value type:
    // bools, ints, floats, texts and buttons can all have one, and an int such as LAST_EPOCH_TIME
    // has none.
    if (const auto* c = dynamic_cast<const ControlBinding*>(p)) {
        r.controlId = c->controlId;
        r.rowY = c->rowY;
        // The table describes settings before any window exists. A handle or a saved handler found
        // here was left over from a test that made controls.
        EXPECT_EQ(c->hwnd.load(), nullptr) << p->key;
        EXPECT_EQ(c->savedProc, nullptr) << p->key;
    }
    const ParameterLists lists = gf_registeredParameters();
    // Looks for the object itself and not its key, so another setting registered under the same
    // key would not count. The lists hold pointers of different classes, hence the generic lambda;
    // each pointer converts to the base class for the comparison.
    auto in = [p](const auto& list) {
        return std::any_of(list.begin(), list.end(), [p](const auto* q) { return q == p; });
    };
    // A setting counts as stored when one of the six lists holds it. Having a control is not
    // enough: ALL_INSTALL_PATH has an edit box and is in none of them.
    r.stored = in(lists.plainBools) || in(lists.checkBoxes) || in(lists.plainInts) || in(lists.intEditBoxes) ||
               in(lists.plainTexts) || in(lists.textEditBoxes);
    return r;
}

// The expected settings, built at the first call and shared by the tests after that. The columns
// follow Row: MATCHING_DEPTH is an int with default 4 and bounds 1 to 4, control id 32808, on row
// 203, and stored. Check boxes repeat their default as both bounds, and texts have empty ones.
// Every int default lies within its own bounds, so clamping never changes a default. Rows may be
// shared by several controls, but ids may not. A new setting needs a line here and, if it is
// stored, a place in the registration lists checked further down.
const std::vector<Row>& lf_table()
{
    static const std::vector<Row> rows = {
        // check boxes
        {&msfs2020Par, "MSFS_2020", "bool", "true", "true", "true", 32790, 119, true},
        {&alwaysOnTopPar, "ALWAYS_ON_TOP", "bool", "false", "false", "false", 32771, 147, true},
        {&logPar, "LOG", "bool", "true", "true", "true", 32779, 147, true},
        {&scanLiveriesPar, "SCAN_LIVERIES", "bool", "true", "true", "true", 32797, 147, true},
        {&ligAutomaticPar, "LIG_AUTOMATIC", "bool", "true", "true", "true", 32798, 147, true},
        {&ligPrioritizePar, "LIG_PRIORITIZE", "bool", "false", "false", "false", 32799, 147, true},
        {&suppressStubPar, "SUPPRESS_STUB", "bool", "true", "true", "true", 32800, 147, true},
        {&learnSoftPar, "LEARN_SOFT", "bool", "true", "true", "true", 32777, 175, true},
        {&navLightsWhileParkedPar, "NAV_LIGHTS_WHILE_PARKED", "bool", "true", "true", "true", 32778, 175, true},
        {&scanAirportsPar, "SCAN_AIRPORTS", "bool", "true", "true", "true", 32802, 175, true},
        {&guidChangesPar, "GUID_CHANGES", "bool", "true", "true", "true", 32773, 203, true},
        {&lightAircraftPar, "LIGHT_AIRCRAFT", "bool", "true", "true", "true", 32809, 203, true},
        {&helicoptersPar, "HELICOPTERS", "bool", "true", "true", "true", 32810, 203, true},
        {&highPerfAircraftPar, "HIGH_PERF_AIRCRAFT", "bool", "true", "true", "true", 32811, 203, true},
        {&callsignObjectIdsPar, "CALLSIGN_OBJECTIDS", "bool", "false", "false", "false", 32822, 203, true},
        {&autoRangePar, "AUTO_RANGE", "bool", "true", "true", "true", 32819, 231, true},
        {&simTimePar, "SIM_TIME", "bool", "false", "false", "false", 32862, 231, true},
        {&collisionUserAirPar, "COLLISION_USER_AIR", "bool", "true", "true", "true", 32833, 287, true},
        {&collisionUserGndPar, "COLLISION_USER_GND", "bool", "true", "true", "true", 32834, 287, true},
        {&collisionLiveParkedGndPar, "COLLISION_LIVE_PARKED_GND", "bool", "false", "false", "false", 32835, 287, true},
        {&keepSimTimePar, "KEEP_SIM_TIME_PAR", "bool", "false", "false", "false", 32863, 287, true},
        {&straightPbsOnlyPar, "STRAIGHT_PBS_ONLY", "bool", "false", "false", "false", 32856, 315, true},
        {&initialLoadOnlyPar, "INITIAL_LOAD_ONLY", "bool", "false", "false", "false", 32850, 371, true},
        {&parkSoftPar, "PARK_SOFT", "bool", "true", "true", "true", 32851, 371, true},
        {&parkFakePar, "PARK_FAKE", "bool", "false", "false", "false", 32852, 371, true},
        {&weekPar, "WEEK", "bool", "false", "false", "false", 32854, 371, true},
        {&rtParkTrafficOnlyPar, "RT_PARKTRAFFIC_ONLY", "bool", "false", "false", "false", 32857, 371, true},
        // number edit boxes
        {&matchingDepthPar, "MATCHING_DEPTH", "int", "4", "1", "4", 32808, 203, true},
        {&lateralRangePar, "LATERAL_RANGE", "int", "40", "2", "100", 32818, 231, true},
        {&autoRangeAboveHeightPar, "AUTO_RANGE_ABOVE_HEIGHT", "int", "46000", "18000", "46000", 32820, 231, true},
        {&timeShiftHoursPar, "TIME_SHIFT_HOURS", "int", "0", "0", "23", 32860, 231, true},
        {&timeShiftDaysPar, "TIME_SHIFT_DAYS", "int", "0", "0", "28", 32859, 259, true},
        {&timeShiftMinsPar, "TIME_SHIFT_MINS", "int", "0", "0", "59", 32861, 287, true},
        {&maxLivePar, "MAX_LIVE", "int", "-1", "-1", "300", 32821, 315, true},
        {&customMaxParkPar, "CUSTOM_MAX_PARK", "int", "-1", "-1", "500", 32865, 315, true},
        {&airportRangePar, "AIRPORT_RANGE", "int", "20", "8", "30", 32841, 343, true},
        {&airportHeightPar, "AIRPORT_HEIGHT", "int", "18000", "2000", "45000", 32842, 343, true},
        {&parkingPercentagePar, "parking_percentage", "int", "30", "0", "100", 32848, 371, false},
        {&maxFitPar, "MAX_FIT", "int", "47", "0", "47", 32853, 371, true},
        {&maxFitFlPar, "MAX_FIT_FL", "float", "24.0", "0.5", "24.0", 32855, 371, false},
        // text edit boxes
        {&allInstallPathPar, "ALL_INSTALL_PATH", "text", "", "", "", 32788, 119, false},
        {&callsign2ObjectIdPar, "CALLSIGN_2_OBJECTID", "text", "", "", "", 32774, 259, false},
        {&blockCallsignPar, "BLOCK_CALLSIGN", "text", "", "", "", 32828, 259, true},
        {&destinationPar, "DESTINATION", "text", "", "", "", 32840, 343, true},
        // not shown
        {&customParkingPercentagePar, "CUSTOM_PARKING_PERCENTAGE", "int", "-1", "-1", "100", 0, 0, true},
        {&lastEpochTimePar, "LAST_EPOCH_TIME", "int", "0", "0", "2147483647", 0, 0, true},
        {&holdingThresholdMetersPar, "HOLDING_THRESHOLD_METERS", "int", "250", "10", "4000", 0, 0, true},
        {&maxHoldingMinutesPar, "MAX_HOLDING_MINUTES", "int", "20", "1", "60", 0, 0, true},
        {&mainWindowXPar, "MAIN_WINDOW_X", "int", "400", "-30000", "30000", 0, 0, true},
        {&mainWindowYPar, "MAIN_WINDOW_Y", "int", "20", "-30000", "30000", 0, 0, true},
        {&programVersionPar, "PROGRAM_VERSION", "text", "", "", "", 0, 0, true},
        {&programInstallPathPar, "PROGRAM_INSTALL_PATH", "text", "", "", "", 0, 0, true},
        {&msfsInstallPathPar, "MSFS_INSTALL_PATH", "text", "", "", "", 0, 0, true},
        {&msfs2024InstallPathPar, "MSFS_2024_INSTALL_PATH", "text", "", "", "", 0, 0, true},
        {&mySimaddon24VersionPar, "MYSIMADDON24_VERSION", "text", "", "", "", 0, 0, true},
        {&lfolder0Par, "lfolder0", "text", "", "", "", 0, 0, true},
        {&lfolder1Par, "lfolder1", "text", "", "", "", 0, 0, true},
        {&lfolder2Par, "lfolder2", "text", "", "", "", 0, 0, true},
        {&lfolder3Par, "lfolder3", "text", "", "", "", 0, 0, true},
        {&lfolder4Par, "lfolder4", "text", "", "", "", 0, 0, true},
        {&lfolder5Par, "lfolder5", "text", "", "", "", 0, 0, true},
        {&lfolder6Par, "lfolder6", "text", "", "", "", 0, 0, true},
        {&lfolder7Par, "lfolder7", "text", "", "", "", 0, 0, true},
        {&lfolder8Par, "lfolder8", "text", "", "", "", 0, 0, true},
        {&lfolder9Par, "lfolder9", "text", "", "", "", 0, 0, true},
        // push buttons
        {&flushStaticButton, "Flush static", "button", "", "", "", 32858, 369, false},
        {&unblockButton, "Unblock", "button", "", "", "", 32829, 257, false},
        {&rereadButton, "Re-read", "button", "", "", "", 32838, 341, false},
        // meta block items
        {&authorPar, "author", "text", "", "", "", 0, 0, false},
        {&datePar, "date", "text", "", "", "", 0, 0, false},
        {&versionPar, "version", "text", "", "", "", 0, 0, false},
        {&msfsPar, "MSFS", "text", "", "", "", 0, 0, false},
    };
    return rows;
}

TEST(SettingsTable, EverySettingHasItsKeyDefaultBoundsControlAndRow)
{
    for (const Row& expected : lf_table()) {
        // Runs before the trace is set, which is why the checks inside lf_describe print the key
        // themselves.
        const Row actual = lf_describe(expected.object);
        SCOPED_TRACE(expected.key);
        // Expectations that do not stop the test, so a single run reports every wrong column of
        // every setting.
        EXPECT_EQ(actual.key, expected.key);
        EXPECT_EQ(actual.type, expected.type);
        EXPECT_EQ(actual.def, expected.def);
        EXPECT_EQ(actual.min, expected.min);
        EXPECT_EQ(actual.max, expected.max);
        EXPECT_EQ(actual.controlId, expected.controlId);
        EXPECT_EQ(actual.rowY, expected.rowY);
        EXPECT_EQ(actual.stored, expected.stored);
    }
    // The copyright item carries the maker's notice; its words are ours.
    EXPECT_EQ(copyrightPar.key, "copyright");
    // This item has no line in the table, so its key and the presence of a text are all that is
    // checked.
    EXPECT_FALSE(copyrightPar.defaultValue.empty());
}

TEST(SettingsTable, ShownControlsHaveDistinctIdsAndTheClassOfTheirControl)
{
    // Settings without a control carry id 0 and are left out; kept in, their zeros would be
    // reported as duplicates.
    std::vector<int> ids;
    for (const Row& row : lf_table())
        if (row.controlId != 0)
            ids.push_back(row.controlId);
    std::sort(ids.begin(), ids.end());
    // Sorting puts equal ids side by side, so finding no equal neighbours means that all are
    // distinct. Commands are matched to settings by id, as gf_toggleBoolParameter does, and a
    // shared id would let one click reach two settings.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    // With the ids sorted, checking the first and the last bounds them all. The whole range lies
    // above 32767 yet fits in 16 bits, so an id taken from the low word of a command must be read
    // as unsigned: 32771 would turn negative in a signed 16-bit number.
    EXPECT_GE(ids.front(), 32771);
    EXPECT_LE(ids.back(), 32865);

    // The cast to the base comes first so that the class is looked up at run time. Asked of the
    // object's own type, the answer could be settled by its declaration alone.
    EXPECT_NE(dynamic_cast<const BoolUIParameter*>(static_cast<const ParameterBase*>(&weekPar)), nullptr);
    EXPECT_NE(dynamic_cast<const FloatUIParameter*>(static_cast<const ParameterBase*>(&maxFitFlPar)), nullptr);
    EXPECT_NE(dynamic_cast<const StringUIParameter*>(static_cast<const ParameterBase*>(&destinationPar)), nullptr);
    // A setting that is not shown must not have the control part at all, which is stronger than
    // having one with id 0.
    EXPECT_EQ(dynamic_cast<const ControlBinding*>(static_cast<const ParameterBase*>(&lastEpochTimePar)), nullptr);
}

TEST(SettingsTable, RegistrationListsFollowTheOrderOfNewFiles)
{
    // Each list is compared whole, so a missing, extra, doubled or moved entry fails. The order
    // differs from that of the table above, which is grouped by row, and neither can be derived
    // from the other.
    const ParameterLists lists = gf_registeredParameters();
    auto keys = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto* p : list)
            out.push_back(p->key);
        return out;
    };
    // Every bool in the table has a check box, so none is left for the list of bools without one.
    EXPECT_TRUE(lists.plainBools.empty());
    EXPECT_EQ(keys(lists.checkBoxes),
              (std::vector<std::string>{"SIM_TIME", "KEEP_SIM_TIME_PAR", "RT_PARKTRAFFIC_ONLY", "MSFS_2020",
                                        "CALLSIGN_OBJECTIDS", "COLLISION_USER_AIR", "COLLISION_USER_GND",
                                        "COLLISION_LIVE_PARKED_GND", "SUPPRESS_STUB", "LOG", "ALWAYS_ON_TOP",
                                        "SCAN_LIVERIES", "LIG_AUTOMATIC", "LIG_PRIORITIZE", "SCAN_AIRPORTS",
                                        "LIGHT_AIRCRAFT", "HELICOPTERS", "HIGH_PERF_AIRCRAFT",
                                        "NAV_LIGHTS_WHILE_PARKED", "AUTO_RANGE", "LEARN_SOFT", "STRAIGHT_PBS_ONLY",
                                        "PARK_SOFT", "PARK_FAKE", "WEEK", "INITIAL_LOAD_ONLY", "GUID_CHANGES"}));
    EXPECT_EQ(keys(lists.plainInts),
              (std::vector<std::string>{"CUSTOM_PARKING_PERCENTAGE", "MAIN_WINDOW_X", "MAIN_WINDOW_Y",
                                        "LAST_EPOCH_TIME", "HOLDING_THRESHOLD_METERS", "MAX_HOLDING_MINUTES"}));
    // Eleven number settings with an edit box. parking_percentage has an edit box too but is
    // absent, in line with its false in the stored column.
    EXPECT_EQ(keys(lists.intEditBoxes),
              (std::vector<std::string>{"MATCHING_DEPTH", "LATERAL_RANGE", "MAX_FIT", "AUTO_RANGE_ABOVE_HEIGHT",
                                        "MAX_LIVE", "AIRPORT_RANGE", "AIRPORT_HEIGHT", "CUSTOM_MAX_PARK",
                                        "TIME_SHIFT_DAYS", "TIME_SHIFT_HOURS", "TIME_SHIFT_MINS"}));
    // DESTINATION stands among the plain texts although it has an edit box, so the list a setting
    // is in does not tell whether it is shown. Moving it to the list below would change the
    // registration order.
    EXPECT_EQ(keys(lists.plainTexts),
              (std::vector<std::string>{"PROGRAM_VERSION", "MSFS_INSTALL_PATH", "lfolder0", "lfolder1", "lfolder2",
                                        "lfolder3", "lfolder4", "lfolder5", "lfolder6", "lfolder7", "lfolder8",
                                        "lfolder9", "PROGRAM_INSTALL_PATH", "MYSIMADDON24_VERSION",
                                        "MSFS_2024_INSTALL_PATH", "DESTINATION"}));
    EXPECT_EQ(keys(lists.textEditBoxes), (std::vector<std::string>{"BLOCK_CALLSIGN"}));
}

TEST(SettingsTable, AirportOverrideKeysInStandFileOrder)
{
    // Copied into strings so that the comparison is by text and a failure prints the keys. The
    // order is part of the check. parking_percentage belongs here although no registration list
    // holds it, and its lower case is how the key is spelt.
    const std::vector<std::string> keys(airportOverrideKeys.begin(), airportOverrideKeys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"LATERAL_RANGE", "AUTO_RANGE", "INITIAL_LOAD_ONLY", "PARK_SOFT",
                                              "PARK_FAKE", "parking_percentage", "MAX_FIT", "WEEK",
                                              "RT_PARKTRAFFIC_ONLY", "LEARN_SOFT", "MAX_LIVE"}));
}

} // namespace
} // namespace apv
