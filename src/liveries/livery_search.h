#pragma once
// The search for installed AI liveries at start-up and the indexes built from it.
#include <string>
#include <vector>

namespace apv {

// With scan: the livery folders (automatic: the simulator's Community
// folder) are scanned and the scan saved; without: the saved scan is loaded.
// Then the indexes are built. True when done, also when an exit stopped it.
// UserErrorException 53 when a scan finds no livery at all.
bool gf_searchLiveries(bool scan, bool automatic, bool prioritize, const std::vector<std::string>& folders);
// Builds the indexes once per process.
void gf_processScannedLiveries();
// Empties every container the index build fills.
void gf_clearLiveryIndexes();

} // namespace apv
