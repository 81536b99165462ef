#pragma once
// The steps of a livery scan around the folder walks: the previous scan's
// files, the data base corrections, the folder priorities, the clean-up.
#include "liveries/livery_data.h"

#include <cstddef>

namespace apv {

// Deletes the previous scan's report files and saved scan, then an empty
// output/errors; the first failure is logged and ends it.
void lf_removeReportFiles();
// Empties the report lists, titlesInUse and dontUseTitles.
void lf_clearScanReports();
// Airline, type and cargo flag as the reference data base knows the livery's
// registration; each change is a conversion line.
void lf_applyDbaseLiveData(LiveryData& livery);
// Keeps of each airline and type only the liveries of its best (smallest)
// folder priority; the others are listed. Returns how many went.
std::size_t lf_dropLiveriesOnPriority();

} // namespace apv
