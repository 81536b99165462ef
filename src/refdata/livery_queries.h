#pragma once
// What the similar-type tables ask of the livery catalogue. The catalogue
// defines these; they are declared here so that the tables can be built from
// whatever catalogue the program links.
#include <string>
#include <vector>

namespace apv {

// A type that some installed livery of any airline has.
bool gf_modelHasLivery(const std::string& type);
// The airline (exact code) has an installed livery of the type.
bool gf_airlineHasModel(const std::string& airline, const std::string& type);
// The first three characters of every airline key of the catalogue, in its order.
std::vector<std::string> gf_liveryAirlineCodes();

// Types with installed liveries, by category, for the random pick.
extern std::vector<std::string> lightModels;
extern std::vector<std::string> buzjetsModels;
extern std::vector<std::string> rotorcraftModels;

} // namespace apv
