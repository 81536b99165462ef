#pragma once
// The build of the livery catalogue from scannedLiveries, once per program
// run, on the start-up thread before the engine starts.
namespace apv {

// Builds every index, applies the registration codes, logs the census and
// switches off the optional categories without a livery; nothing when the
// indexes of this program run are built already.
void gf_processScannedLiveries();
// The same with the built flag as the caller read it.
void lf_processScannedLiveries(bool built);

// The steps, in the order the build runs them.
void lf_buildAirlineIndex();
void lf_splitPaxCargoIndex();
void lf_buildAnyAirlineIndex();
void lf_logGenericLiveries();
void lf_logCategoryLiveries(int category);

} // namespace apv
