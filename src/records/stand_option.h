#pragma once
// A learnt stand option (who stood on a stand on one day, in which half hours)
// and the small operations on a stand's option list. Main-loop thread.
#include "foundation/half_hour_set.h"
#include "foundation/week_slot.h"
#include "records/traffic_records.h"
#include "refdata/dbase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace apv {

struct StandOption {
    std::string airline;
    std::string type;
    std::string registration;
    std::string callsign;        // the first one seen, trailing '_' removed
    std::string coupledCallsign; // the latest one seen that differs from callsign
    HalfHourSet halfHours;       // of day
    std::int32_t id = 0;         // 1.. within the stand; 0: disabled, skipped by every test here
    std::int32_t day = 0;        // 1 = Monday .. 7 = Sunday
    bool learned = false;        // made in a run or read from a learned file
    bool soft = false;           // guessed from a departure, not seen arriving
    // Refused by the static parking plan until its next renewal. The option
    // keeps its id, so it is still written, counted and learnt on; only the
    // plan's own searches pass it over.
    bool refused = false;
};

using StandOptions = std::vector<StandOption>;

// The data base's record of a registration: the first of its spellings that
// has one. Its operator, when set, stands in for its airline.
std::optional<DbaseRecord> gf_registrationRecord(const std::string& registration);

// While one lives on a thread, gf_registrationRecord remembers its answers
// there: a stand file names the same aircraft on many stands, and the data
// base is far larger than what one file names. The data base must not change
// meanwhile.
class RegistrationMemo {
public:
    RegistrationMemo();
    ~RegistrationMemo();
    RegistrationMemo(const RegistrationMemo&) = delete;
    RegistrationMemo& operator=(const RegistrationMemo&) = delete;

    std::unordered_map<std::string, std::optional<DbaseRecord>> answers;

private:
    RegistrationMemo* outer_;
};

void lf_emplaceOption(StandOptions& options, std::string airline, std::string type, std::string registration,
                      std::string callsign, HalfHourSet halfHours, std::int32_t id, std::int32_t day, bool learned,
                      bool soft);

// Appends a learned option of at's day and half hour and returns its id. A
// trailing run of disabled options is dropped first. Airline and type come
// from the data base when it knows the registration, else from the aircraft.
// std::out_of_range for a half hour above 47.
std::int32_t gf_addOption(StandOptions& options, const AircraftBase& aircraft, bool soft, hh at,
                          const std::string& callsign, const std::string& registration);

// Sets at's half hour on the enabled option with this id and merges the
// callsign; false (with a warning) when there is none or the half hour is bad.
bool gf_updateOption(StandOptions& options, hh at, std::int32_t id, const std::string& callsign);

// No enabled option of at's day, soft ones included, holds at's half hour.
bool gf_hhFreeInOptions(const StandOptions& options, hh at);

// An enabled real option names the callsign (as callsign or coupled
// callsign) or has the aircraft's airline and type. False for an empty callsign.
bool gf_anyOptionMatches(const StandOptions& options, const std::string& callsign, const AircraftBase& aircraft);
bool lf_optionMatches(const std::string& callsign, const AircraftBase& aircraft, const StandOption& option);

// The first enabled real option with exactly this registration that holds the
// half hour or one next to it. The slot before 0 is slot 47 of the day before,
// the slot after 47 slot 0 of the day after (Sunday and Monday meet).
StandOptions::const_iterator gf_findOptionByRegistration(const StandOptions& options, std::int32_t day,
                                                         std::int32_t halfHour, const std::string& registration);

// Scans the option's half hours from start down to start - offset (not below
// 0); true at the first one set. When the range reaches before slot 0, out
// tells how many slots it runs into the day before (at most 46), else -1.
bool testRange(const StandOption& option, int start, int offset, int& out);

} // namespace apv
