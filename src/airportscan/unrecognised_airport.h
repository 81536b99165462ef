#pragma once
// Airports of the 2024 edition whose records the BGL reader does not decode.
#include <filesystem>
#include <string>

namespace apv {

// Finds the airport's code by other means (the file's stem, the package's
// manifest title, the path) and links it, or writes its TBLO entry. On the
// file's task thread; a TBLO folder that cannot be made is thrown.
void lf_identifyUnrecognisedAirport(const std::filesystem::path& bglFile);

// The title begins with the four-character code as a word of its own.
bool lf_titleStartsWithCode(const std::string& title, const std::string& code);

} // namespace apv
