#pragma once
// Every setting of the program, one global object each, with its key in
// parameters.xml, default, bounds, control id and row. Read a value straight
// from its object (texts through value()); a change meant to last is saved.
#include "foundation/settings_objects.h"

#include <array>
#include <string>
#include <vector>

namespace apv {

// Check boxes (all stored).
extern BoolUIParameter msfs2020Par;
extern BoolUIParameter alwaysOnTopPar;
extern BoolUIParameter logPar;
extern BoolUIParameter scanLiveriesPar;
extern BoolUIParameter ligAutomaticPar;
extern BoolUIParameter ligPrioritizePar;
extern BoolUIParameter suppressStubPar;
extern BoolUIParameter learnSoftPar;
extern BoolUIParameter navLightsWhileParkedPar;
extern BoolUIParameter scanAirportsPar;
extern BoolUIParameter guidChangesPar;
extern BoolUIParameter lightAircraftPar;
extern BoolUIParameter helicoptersPar;
extern BoolUIParameter highPerfAircraftPar;
extern BoolUIParameter callsignObjectIdsPar;
extern BoolUIParameter autoRangePar;
extern BoolUIParameter simTimePar;
extern BoolUIParameter collisionUserAirPar;
extern BoolUIParameter collisionUserGndPar;
extern BoolUIParameter collisionLiveParkedGndPar;
extern BoolUIParameter keepSimTimePar;
extern BoolUIParameter straightPbsOnlyPar;
extern BoolUIParameter initialLoadOnlyPar;
extern BoolUIParameter parkSoftPar;
extern BoolUIParameter parkFakePar;
extern BoolUIParameter weekPar;
extern BoolUIParameter rtParkTrafficOnlyPar;

// Number edit boxes. parking_percentage and MAX_FIT_FL are not stored;
// MAX_FIT has no control of its own (MAX_FIT_FL shows it in hours).
extern NumberUIParameter matchingDepthPar;
extern NumberUIParameter lateralRangePar;
extern NumberUIParameter autoRangeAboveHeightPar;
extern NumberUIParameter timeShiftHoursPar;
extern NumberUIParameter timeShiftDaysPar;
extern NumberUIParameter timeShiftMinsPar;
extern NumberUIParameter maxLivePar;
extern NumberUIParameter customMaxParkPar;
extern NumberUIParameter airportRangePar;
extern NumberUIParameter airportHeightPar;
extern NumberUIParameter parkingPercentagePar;
extern NumberUIParameter maxFitPar;
extern FloatUIParameter maxFitFlPar;

// Text edit boxes. ALL_INSTALL_PATH and CALLSIGN_2_OBJECTID are not stored.
extern StringUIParameter allInstallPathPar;
extern StringUIParameter callsign2ObjectIdPar;
extern StringUIParameter blockCallsignPar;
extern StringUIParameter destinationPar;

// Settings that are not shown (all stored).
extern NumberParameter customParkingPercentagePar;
extern NumberParameter lastEpochTimePar;
extern NumberParameter holdingThresholdMetersPar;
extern NumberParameter maxHoldingMinutesPar;
extern NumberParameter mainWindowXPar;
extern NumberParameter mainWindowYPar;
extern StringParameter programVersionPar;
extern StringParameter programInstallPathPar;
extern StringParameter msfsInstallPathPar;
extern StringParameter msfs2024InstallPathPar;
extern StringParameter mySimaddon24VersionPar;
extern StringParameter lfolder0Par;
extern StringParameter lfolder1Par;
extern StringParameter lfolder2Par;
extern StringParameter lfolder3Par;
extern StringParameter lfolder4Par;
extern StringParameter lfolder5Par;
extern StringParameter lfolder6Par;
extern StringParameter lfolder7Par;
extern StringParameter lfolder8Par;
extern StringParameter lfolder9Par;

// Push buttons (not stored; created disabled).
extern ParameterButton flushStaticButton;
extern ParameterButton unblockButton;
extern ParameterButton rereadButton;

// Items of the meta block of the program's XML files; reading a meta block
// puts the items read into their values. Never stored in parameters.xml.
extern StringParameter authorPar;
extern StringParameter datePar;
extern StringParameter versionPar;
extern StringParameter copyrightPar;
extern StringParameter msfsPar;

// The per-airport settings an airport stand file can carry, in the order of
// its parameters block.
extern const std::array<std::string, 11> airportOverrideKeys;

// The stored settings by kind, each list in the order new files list them.
struct ParameterLists {
    std::vector<BoolParameter*> plainBools;
    std::vector<BoolUIParameter*> checkBoxes;
    std::vector<NumberParameter*> plainInts;
    std::vector<NumberUIParameter*> intEditBoxes;
    std::vector<StringParameter*> plainTexts;
    std::vector<StringUIParameter*> textEditBoxes;
};

// Every stored setting, registered by kind (DESTINATION with the plain texts).
ParameterLists gf_registeredParameters();

} // namespace apv
