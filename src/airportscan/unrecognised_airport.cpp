// Unrecognised airports of the 2024 edition.
#include "airportscan/unrecognised_airport.h"

namespace apv {

// Comes with the stand file generation: until then such an airport is left
// as it is.
void lf_identifyUnrecognisedAirport(const std::filesystem::path&) {}

} // namespace apv
