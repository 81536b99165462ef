#pragma once
// The reference data base dbase.xml in memory: filled once per process on the
// start-up thread, read without a lock afterwards.
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace apv {

// The size class of a type; an index into arrays of six.
enum AircraftCategory : int {
    Light = 0,
    Buzjets = 1,
    Large = 2,
    Heavy = 3,
    HighPerf = 4,
    Rotorcraft = 5,
};
inline constexpr int aircraftCategoryCount = 6;

// What the data base knows of one registration.
struct DbaseRecord {
    std::string airline;
    std::string type;
    std::string opr;
    bool cargo = false;
};

// A publisher of add-on airports with archived stand files. Each airport
// entry is an ICAO code followed, from its fifth character on, by the stand
// count of the archived file.
struct ThirdParty {
    std::string publisher;
    std::vector<std::string> airports;
};

extern std::set<std::string> validTypes;
extern std::set<std::string> highPerformanceTypes;
extern std::set<std::string> heavyTypes;
extern std::set<std::string> largeTypes;
extern std::set<std::string> buzjetTypes;
extern std::set<std::string> rotorcraftTypes;
extern std::set<std::string> cargoTypes;
extern std::vector<std::vector<std::string>> similarTypeGroups;
extern std::set<std::string> icaoAirlines;
extern std::set<std::string> cargoOperators;
extern std::vector<std::vector<std::string>> publisherGroups;
// Nautical miles.
extern std::map<std::string, double> halfWingspans;
extern double maxHalfWingspan;
extern std::array<double, aircraftCategoryCount> categoryHalfWingspans;
extern std::unordered_map<std::string, std::string> typeFixes;
extern std::set<std::string> pvtFixTypes;
extern std::set<std::string> simaddons20Airports;
extern std::vector<ThirdParty> thirdParties20;
extern std::vector<ThirdParty> thirdParties24;
extern std::unordered_map<std::string, DbaseRecord> dbaseRecords;

// Fetches dbase.zip into input/temp2.xml, reads it and removes the file again
// (also after a failed read). Every failure is an exception: SysErrorException
// 23 (no download), UserErrorException 60 (not XML) and 61 (a required section
// is empty), SysErrorException 288 and 299 (wingspans, publishers).
bool gf_readDbase();

// The reading itself, from a file already on disk.
void gf_readDbaseFile(const std::filesystem::path& file);

// Empties every table (for a program that reads more than one data base).
void gf_clearDbase();

} // namespace apv
