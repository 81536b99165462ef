#pragma once
// Minimal AI flight plans: one small AceXML file per simulator object naming
// the flight rules, departure and destination, in a folder of its own below
// the settings folder that lives from run start to exit.
#include "records/aircraft.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace apv {

// settingsFolder / "orig_dest"; set by gf_createFlightPlanFolders.
extern std::filesystem::path flightPlanFolder;

// "IFR" for business jets, large and heavy aircraft, "VFR" for the others.
std::string gf_flightRules(int category);

// The file's eight lines, each ending with lineEnd; origin and destination
// are escaped, an empty one gives an empty element.
std::string gf_flightPlanText(int category, const std::string& origin, const std::string& destination);

// Writes text into file (truncating); false when it cannot be opened or not put in place.
bool gf_writeFlightPlanText(const std::filesystem::path& file, const std::string& text);
// The same with the aircraft's category, origin and destination.
bool gf_writeFlightPlan(const std::filesystem::path& file, const AircraftInfo& aircraft);

// "<objectId>.pln"; the callers put it below flightPlanFolder.
std::filesystem::path gf_flightPlanPath(std::uint32_t objectId);

// Makes settingsFolder (one level) and flightPlanFolder when missing; true
// when flightPlanFolder exists then. File-system errors propagate.
bool gf_createFlightPlanFolders();
// The same below another settings folder.
bool gf_createFlightPlanFoldersIn(const std::filesystem::path& settings);

// Removes flightPlanFolder with everything in it; a failure is logged.
// True when the folder is gone.
bool gf_removeFlightPlanFolder();

} // namespace apv
