#pragma once
// The scan of the user's add-on airport packages for their stand files.
#include <atomic>
#include <string>
#include <vector>

namespace apv {

// The airports the last scan put into the TBLO folder.
extern std::atomic<int> tbloEntryCount;

// Scans the add-on airport packages and generates their stand files; true
// when add-on airports were found. folders is handed in empty (room for 10).
bool gf_scanAddonAirports(std::vector<std::string>& folders);

} // namespace apv
