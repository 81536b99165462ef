#pragma once
// The reference data a test reads or fills (airports, data base, similar
// types) as the test found it, put back when the object goes: a file read
// once a run is read again by the next test, as by a fresh program.
#include "refdata/airports.h"
#include "refdata/dbase.h"
#include "refdata/livery_queries.h"
#include "refdata/similar_types.h"
#include "support/kept_global.h"

namespace apv::test {

struct KeptReferenceData {
    Kept<std::vector<Airport>> airports_{airports};
    Kept<bool> airportsRead_{airportsRead};
    Kept<std::unordered_map<std::string, std::string>> airportNames_{airportNames};
    Kept<std::set<std::string>> validTypes_{validTypes};
    Kept<std::set<std::string>> highPerformanceTypes_{highPerformanceTypes};
    Kept<std::set<std::string>> heavyTypes_{heavyTypes};
    Kept<std::set<std::string>> largeTypes_{largeTypes};
    Kept<std::set<std::string>> buzjetTypes_{buzjetTypes};
    Kept<std::set<std::string>> rotorcraftTypes_{rotorcraftTypes};
    Kept<std::set<std::string>> cargoTypes_{cargoTypes};
    Kept<std::vector<std::vector<std::string>>> similarTypeGroups_{similarTypeGroups};
    Kept<std::set<std::string>> icaoAirlines_{icaoAirlines};
    Kept<std::set<std::string>> cargoOperators_{cargoOperators};
    Kept<std::vector<std::vector<std::string>>> publisherGroups_{publisherGroups};
    Kept<std::map<std::string, double>> halfWingspans_{halfWingspans};
    Kept<double> maxHalfWingspan_{maxHalfWingspan};
    Kept<std::array<double, aircraftCategoryCount>> categoryHalfWingspans_{categoryHalfWingspans};
    Kept<std::unordered_map<std::string, std::string>> typeFixes_{typeFixes};
    Kept<std::set<std::string>> pvtFixTypes_{pvtFixTypes};
    Kept<std::set<std::string>> simaddons20Airports_{simaddons20Airports};
    Kept<std::vector<ThirdParty>> thirdParties20_{thirdParties20};
    Kept<std::vector<ThirdParty>> thirdParties24_{thirdParties24};
    Kept<std::unordered_map<std::string, DbaseRecord>> dbaseRecords_{dbaseRecords};
    Kept<std::vector<std::string>> lightModels_{lightModels};
    Kept<std::vector<std::string>> buzjetsModels_{buzjetsModels};
    Kept<std::vector<std::string>> rotorcraftModels_{rotorcraftModels};
    Kept<std::unordered_map<std::string, std::vector<std::string>>> similarTypesAvailable_{similarTypesAvailable};
    Kept<std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::string>>>>
        airlineSimilarTypes_{airlineSimilarTypes};
};

} // namespace apv::test
