#pragma once
// The ICAO type of an aircraft.cfg's model: its icao_type_designator line, or
// for the simulator's own aircraft the folder its base_container line names;
// checked against the reference data base's types and corrections.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace apv {

// Container folder (exact name) -> type of the simulator's own aircraft.
// Read by many file tasks at once; never changed.
extern const std::unordered_map<std::string, std::string> builtinModelTypes;

// Empty when the type cannot be settled; the reason went to the reports.
std::string lf_modelType(const std::filesystem::path& file, const std::vector<std::string>& lines);
std::string lf_modelTypeFromBaseContainer(const std::filesystem::path& file, const std::vector<std::string>& lines);
// A valid type stays; a known wrong one is corrected (and listed among the
// fixes); any other is listed as invalid and gives an empty text.
std::string gf_validatedModelType(const std::string& type, const std::filesystem::path& file);
// The table's type for a base_container line ("..\Asobo_A320_NEO"); empty
// for any other line or a folder the table does not hold.
std::string lf_baseContainerType(const std::string& line);

} // namespace apv
