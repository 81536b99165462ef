#pragma once
// The search for installed AI liveries at start-up and the indexes built from it.
#include <string>
#include <vector>

namespace apv {

// With scan: the livery folders (automatic: the AI-traffic packages of the
// simulator's Community folder, which are appended to folders) are scanned,
// the reports written and the scan saved; without: the saved scan is loaded.
// Then the indexes are built. True when done, also when an exit stopped it.
// UserErrorException 53 when a scan finds no livery at all.
bool gf_searchLiveries(bool scan, bool automatic, bool prioritize, std::vector<std::string>& folders);
// Builds the indexes from scannedLiveries once per program run.
void gf_processScannedLiveries();
// Empties every container the index build fills.
void gf_clearLiveryIndexes();

} // namespace apv
