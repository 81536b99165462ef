#pragma once
// Similar types to try when no livery of a type is installed. Built once after
// the livery catalogue; the look-ups reorder their lists, so they run on the
// engine's thread only.
#include <string>
#include <unordered_map>
#include <vector>

namespace apv {

// type -> the other members of its similar group that have a livery.
extern std::unordered_map<std::string, std::vector<std::string>> similarTypesAvailable;
// airline -> (type the airline has no livery of -> similar types it has).
extern std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::string>>> airlineSimilarTypes;

void gf_buildSimilarTables();

// The returned lists stay valid until the next call of either function on the
// same thread; callers iterate them at once. Lists of two or more come shuffled.
const std::vector<std::string>& gf_similarTypes(const std::string& type);
const std::vector<std::string>& gf_airlineSimilarTypes(const std::string& airline, const std::string& type);

} // namespace apv
