#pragma once
// Airports of the 2024 edition whose records the BGL reader does not decode.
#include <filesystem>

namespace apv {

// Finds the airport's code by other means and links it, or writes its TBLO
// entry. On the file's task thread.
void lf_identifyUnrecognisedAirport(const std::filesystem::path& bglFile);

} // namespace apv
