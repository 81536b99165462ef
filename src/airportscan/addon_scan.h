#pragma once
// The scan of the user's add-on airport packages for their stand files: the
// start-up thread runs it once, before the simulator link and the engine.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace apv {

// The airports the last scan put into the TBLO folder; the window shows it.
extern std::atomic<int> tbloEntryCount;
// An airport was linked to an archived stand file or got a generated one;
// never cleared in a process.
extern std::atomic<bool> addonAirportsFound;
// The last scan walked every folder to its end: no exit or close stopped it
// and no folder's walk failed. Start-up thread.
extern bool addonScanWalkComplete;

// Where the user mails the TBLO folder.
inline constexpr std::string_view tbloMailAddress = "tblo@apronvista.invalid";

// Scans the add-on airport packages, writes output/info/AirportsScanLog.txt
// and prepares the TBLO folder; returns addonAirportsFound. folders is handed
// in empty (room for 10) and gets the folders scanned. File system errors of
// the folder checks and the TBLO step are thrown.
bool gf_scanAddonAirports(std::vector<std::string>& folders);

} // namespace apv
