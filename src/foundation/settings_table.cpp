/*
 * Builds the global setting objects and hands out the stored ones by kind. Each shown setting is
 * bound to a control id and a window row; these rows lie 28 pixels apart, from 119 to 371, and
 * settings with the same number share a row. Being globals of one file, the objects are built from
 * top to bottom, which the key array near the end relies on. gf_registeredParameters gives
 * pointers to these very objects, so a change made through a list is seen by readers of the
 * global.
 */
#include "foundation/settings.h"

#include <limits>

namespace apv {

// Arguments: key, default, control id, row. Ids must differ, since gf_toggleBoolParameter
// recognises a setting's box by its id alone.
BoolUIParameter msfs2020Par{"MSFS_2020", true, 32790, 119};
BoolUIParameter alwaysOnTopPar{"ALWAYS_ON_TOP", false, 32771, 147};
BoolUIParameter logPar{"LOG", true, 32779, 147};
BoolUIParameter scanLiveriesPar{"SCAN_LIVERIES", true, 32797, 147};
BoolUIParameter ligAutomaticPar{"LIG_AUTOMATIC", true, 32798, 147};
BoolUIParameter ligPrioritizePar{"LIG_PRIORITIZE", false, 32799, 147};
BoolUIParameter suppressStubPar{"SUPPRESS_STUB", true, 32800, 147};
BoolUIParameter learnSoftPar{"LEARN_SOFT", true, 32777, 175};
BoolUIParameter navLightsWhileParkedPar{"NAV_LIGHTS_WHILE_PARKED", true, 32778, 175};
BoolUIParameter scanAirportsPar{"SCAN_AIRPORTS", true, 32802, 175};
BoolUIParameter guidChangesPar{"GUID_CHANGES", true, 32773, 203};
BoolUIParameter lightAircraftPar{"LIGHT_AIRCRAFT", true, 32809, 203};
BoolUIParameter helicoptersPar{"HELICOPTERS", true, 32810, 203};
BoolUIParameter highPerfAircraftPar{"HIGH_PERF_AIRCRAFT", true, 32811, 203};
BoolUIParameter callsignObjectIdsPar{"CALLSIGN_OBJECTIDS", false, 32822, 203};
BoolUIParameter autoRangePar{"AUTO_RANGE", true, 32819, 231};
BoolUIParameter simTimePar{"SIM_TIME", false, 32862, 231};
BoolUIParameter collisionUserAirPar{"COLLISION_USER_AIR", true, 32833, 287};
BoolUIParameter collisionUserGndPar{"COLLISION_USER_GND", true, 32834, 287};
BoolUIParameter collisionLiveParkedGndPar{"COLLISION_LIVE_PARKED_GND", false, 32835, 287};
BoolUIParameter keepSimTimePar{"KEEP_SIM_TIME_PAR", false, 32863, 287};
BoolUIParameter straightPbsOnlyPar{"STRAIGHT_PBS_ONLY", false, 32856, 315};
BoolUIParameter initialLoadOnlyPar{"INITIAL_LOAD_ONLY", false, 32850, 371};
BoolUIParameter parkSoftPar{"PARK_SOFT", true, 32851, 371};
BoolUIParameter parkFakePar{"PARK_FAKE", false, 32852, 371};
BoolUIParameter weekPar{"WEEK", false, 32854, 371};
BoolUIParameter rtParkTrafficOnlyPar{"RT_PARKTRAFFIC_ONLY", false, 32857, 371};

// Arguments: key, default, minimum, maximum, control id, row. The constructor takes the default as
// it is, without bounding it, so it has to lie within the bounds: 4 in 1 to 4 here.
NumberUIParameter matchingDepthPar{"MATCHING_DEPTH", 4, 1, 4, 32808, 203};
NumberUIParameter lateralRangePar{"LATERAL_RANGE", 40, 2, 100, 32818, 231};
NumberUIParameter autoRangeAboveHeightPar{"AUTO_RANGE_ABOVE_HEIGHT", 46000, 18000, 46000, 32820, 231};
NumberUIParameter timeShiftHoursPar{"TIME_SHIFT_HOURS", 0, 0, 23, 32860, 231};
NumberUIParameter timeShiftDaysPar{"TIME_SHIFT_DAYS", 0, 0, 28, 32859, 259};
NumberUIParameter timeShiftMinsPar{"TIME_SHIFT_MINS", 0, 0, 59, 32861, 287};
// The minimum of -1 is also the default, so bounded(-5) gives -1 and setting the default keeps it.
NumberUIParameter maxLivePar{"MAX_LIVE", -1, -1, 300, 32821, 315};
NumberUIParameter customMaxParkPar{"CUSTOM_MAX_PARK", -1, -1, 500, 32865, 315};
NumberUIParameter airportRangePar{"AIRPORT_RANGE", 20, 8, 30, 32841, 343};
NumberUIParameter airportHeightPar{"AIRPORT_HEIGHT", 18000, 2000, 45000, 32842, 343};
NumberUIParameter parkingPercentagePar{"parking_percentage", 30, 0, 100, 32848, 371};
// This range and that of MAX_FIT_FL match as (n + 1) / 2 hours: 0 pairs with 0.5 and the default
// 47 with 24.0. Widening one without the other breaks the pairing.
NumberUIParameter maxFitPar{"MAX_FIT", 47, 0, 47, 32853, 371};
FloatUIParameter maxFitFlPar{"MAX_FIT_FL", 24.0F, 0.5F, 24.0F, 32855, 371};

StringUIParameter allInstallPathPar{"ALL_INSTALL_PATH", "", 32788, 119};
StringUIParameter callsign2ObjectIdPar{"CALLSIGN_2_OBJECTID", "", 32774, 259};
StringUIParameter blockCallsignPar{"BLOCK_CALLSIGN", "", 32828, 259};
// Has an edit box, yet gf_registeredParameters lists it among the plain texts; the pointer
// converts because StringUIParameter derives from StringParameter.
StringUIParameter destinationPar{"DESTINATION", "", 32840, 343};

NumberParameter customParkingPercentagePar{"CUSTOM_PARKING_PERCENTAGE", -1, -1, 100};
NumberParameter lastEpochTimePar{"LAST_EPOCH_TIME", 0, 0, std::numeric_limits<int>::max()};
NumberParameter holdingThresholdMetersPar{"HOLDING_THRESHOLD_METERS", 250, 10, 4000};
NumberParameter maxHoldingMinutesPar{"MAX_HOLDING_MINUTES", 20, 1, 60};
// Negative positions are within the bounds, as a window on a monitor left of or above the main one
// has them.
NumberParameter mainWindowXPar{"MAIN_WINDOW_X", 400, -30000, 30000};
NumberParameter mainWindowYPar{"MAIN_WINDOW_Y", 20, -30000, 30000};
StringParameter programVersionPar{"PROGRAM_VERSION", ""};
StringParameter programInstallPathPar{"PROGRAM_INSTALL_PATH", ""};
StringParameter msfsInstallPathPar{"MSFS_INSTALL_PATH", ""};
StringParameter msfs2024InstallPathPar{"MSFS_2024_INSTALL_PATH", ""};
StringParameter mySimaddon24VersionPar{"MYSIMADDON24_VERSION", ""};
StringParameter lfolder0Par{"lfolder0", ""};
StringParameter lfolder1Par{"lfolder1", ""};
StringParameter lfolder2Par{"lfolder2", ""};
StringParameter lfolder3Par{"lfolder3", ""};
StringParameter lfolder4Par{"lfolder4", ""};
StringParameter lfolder5Par{"lfolder5", ""};
StringParameter lfolder6Par{"lfolder6", ""};
StringParameter lfolder7Par{"lfolder7", ""};
StringParameter lfolder8Par{"lfolder8", ""};
StringParameter lfolder9Par{"lfolder9", ""};

// The first argument is the caption, not a parameters.xml name. The row is 2 pixels above a
// settings row, which centres the 20-pixel button on 16-pixel edit boxes: 369 + 10 and 371 + 8
// both give 379.
ParameterButton flushStaticButton{"Flush static", 32858, 369};
ParameterButton unblockButton{"Unblock", 32829, 257};
ParameterButton rereadButton{"Re-read", 32838, 341};

StringParameter authorPar{"author", ""};
StringParameter datePar{"date", ""};
StringParameter versionPar{"version", ""};
StringParameter copyrightPar{"copyright", "Copyright (c) Apronvista. Stand data for use with APVA only."};
StringParameter msfsPar{"MSFS", ""};

// Copies of the objects' keys; the objects above are built first (same file).
const std::array<std::string, 11> airportOverrideKeys{
    lateralRangePar.key,      autoRangePar.key, initialLoadOnlyPar.key, parkSoftPar.key,
    parkFakePar.key,          parkingPercentagePar.key, maxFitPar.key,  weekPar.key,
    rtParkTrafficOnlyPar.key, learnSoftPar.key, maxLivePar.key,
};

// A setting missing from these lists stays out of whatever walks them, so a new stored setting
// needs both its definition above and its address here. FloatUIParameter and ParameterButton have
// no list to go in.
ParameterLists gf_registeredParameters()
{
    // Designated initializers must follow the member order of ParameterLists. plainBools is empty
    // because each bool setting above has a check box. The lists point at globals and own nothing;
    // the setting types cannot be copied.
    return ParameterLists{
        .plainBools = {},
        .checkBoxes = {&simTimePar,         &keepSimTimePar,          &rtParkTrafficOnlyPar, &msfs2020Par,
                       &callsignObjectIdsPar, &collisionUserAirPar,   &collisionUserGndPar,
                       &collisionLiveParkedGndPar, &suppressStubPar,  &logPar,               &alwaysOnTopPar,
                       &scanLiveriesPar,    &ligAutomaticPar,         &ligPrioritizePar,     &scanAirportsPar,
                       &lightAircraftPar,   &helicoptersPar,          &highPerfAircraftPar,
                       &navLightsWhileParkedPar, &autoRangePar,       &learnSoftPar,         &straightPbsOnlyPar,
                       &parkSoftPar,        &parkFakePar,             &weekPar,              &initialLoadOnlyPar,
                       &guidChangesPar},
        .plainInts = {&customParkingPercentagePar, &mainWindowXPar, &mainWindowYPar, &lastEpochTimePar,
                      &holdingThresholdMetersPar, &maxHoldingMinutesPar},
        .intEditBoxes = {&matchingDepthPar, &lateralRangePar, &maxFitPar, &autoRangeAboveHeightPar, &maxLivePar,
                         &airportRangePar, &airportHeightPar, &customMaxParkPar, &timeShiftDaysPar,
                         &timeShiftHoursPar, &timeShiftMinsPar},
        .plainTexts = {&programVersionPar, &msfsInstallPathPar, &lfolder0Par, &lfolder1Par, &lfolder2Par,
                       &lfolder3Par, &lfolder4Par, &lfolder5Par, &lfolder6Par, &lfolder7Par, &lfolder8Par,
                       &lfolder9Par, &programInstallPathPar, &mySimaddon24VersionPar, &msfs2024InstallPathPar,
                       &destinationPar},
        .textEditBoxes = {&blockCallsignPar},
    };
}

} // namespace apv
