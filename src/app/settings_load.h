#pragma once
// The settings at every start and restart: registration by kind, parameters.xml,
// the update of old settings to the running version, and the range values.
#include "foundation/version.h"

namespace apv {

// First step of the start-up's set-up. running is the program's own version
// (another one only in tests).
void lf_loadParameters(const Version& running = programVersion);
// Brings parameters.xml and the settings up to running; the update steps run
// once per newer version.
void lf_versionUpdate(const Version& running = programVersion);
// LATERAL_RANGE = n within its bounds (not saved); rangeNm and rangeMeters from n.
void gf_setLateralRange(int n);

} // namespace apv
