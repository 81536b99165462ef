#pragma once
// The lines of AirportsScanLog.txt, collected while the add-on airport scan
// runs; any of its tasks adds to them.
#include <mutex>
#include <string>
#include <vector>

namespace apv {

// In the order the lines were added; the start-up thread writes the file
// from them once the scan's tasks have ended, then empties them.
extern std::vector<std::string> scanMessages;
extern std::mutex scanMessagesMutex; // guards scanMessages

// Appends one whole line; any thread.
void gf_scanLog(const std::string& line);

} // namespace apv
