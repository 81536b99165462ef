#pragma once
// Questions the rest of the program asks of the reference data base. They only
// read its tables and may run on any thread.
#include "refdata/dbase.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace apv {

// Large, Heavy, Buzjets, Rotorcraft, HighPerf by the type lists, tested in
// that order; Light for any other type, valid or not.
AircraftCategory gf_aircraftCategory(const std::string& type);

// The type lists in the order gf_aircraftCategory tests them.
struct CategoryList {
    const std::set<std::string>* types;
    AircraftCategory category;
};
extern const std::array<CategoryList, 5> categoryLists;

bool gf_isValidType(const std::string& type);
bool gf_isIcaoAirline(const std::string& code);
// The type's own entry, else its category's average (nautical miles).
double gf_halfWingspanNm(const std::string& type);

// DABCD gives DA-BCD, D-ABCD, DABCD; a registration of fewer than five
// characters, one starting with 'N' or one holding '-' gives only itself.
std::vector<std::string> gf_registrationVariants(const std::string& registration);
// Exact look-up of one spelling; record is left alone when there is none.
bool gf_findDbaseRecord(std::optional<DbaseRecord>& record, const std::string& registration);
// The field of the first variant that has a record, even when that field is empty.
std::string gf_regAirline(const std::string& registration);
std::string gf_regType(const std::string& registration);
std::string gf_regOperator(const std::string& registration);

// text contains pattern, ASCII letters compared without case. The pattern is
// plain text: names from the data base are never taken as expressions.
bool gf_containsIcase(const std::string& text, const std::string& pattern);
// The first name of the first publisher group one of whose names the text
// contains as a word of its own (ASCII letters without case); "unknown" when
// none does.
std::string gf_publisherOf(const std::string& text);

// Finds an airport's entry among ThirdParty::airports and reads its stand count.
struct ThirdPartyMatch {
    std::string publisher;
    std::string code;
    int& standCount;
    // False when the entry is not the code's; true otherwise, with the count
    // stored when a number follows the code (else a warning, count unchanged).
    bool operator()(const std::string& entry) const;
};

} // namespace apv
