#pragma once
// The search for installed AI liveries at start-up, which ends in the build of the catalogue.
#include <string>
#include <vector>

namespace apv {

// With scan: the livery folders (automatic: the AI-traffic packages of the
// simulator's Community folder, which are appended to folders) are scanned,
// the reports written and the scan saved; without: the saved scan is loaded.
// Then the catalogue is built (once per program run). True when done, also
// when an exit stopped it. UserErrorException 53 when a scan finds no livery
// at all; 51, 52 or 533 when the saved scan cannot serve.
bool gf_searchLiveries(bool scan, bool automatic, bool prioritize, std::vector<std::string>& folders);

} // namespace apv
