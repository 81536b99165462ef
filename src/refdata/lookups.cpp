/*
 * Answers questions about aircraft types, registrations, airlines and publishers from the
 * reference tables, which it leaves unchanged. A type is classed by the first list that holds it,
 * and that class also supplies the fallback wingspan. Registration questions share one search over
 * several spellings. Publisher names must match as whole words, whereas the plain containment test
 * also accepts a match inside a word.
 */
#include "refdata/lookups.h"

#include "foundation/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace apv {

// The order decides for a type that stands in several lists: one in both largeTypes and heavyTypes
// is Large. The entries hold addresses, so each look-up sees the sets as they are then.
const std::array<CategoryList, 5> categoryLists = {{
    {&largeTypes, Large},
    {&heavyTypes, Heavy},
    {&buzjetTypes, Buzjets},
    {&rotorcraftTypes, Rotorcraft},
    {&highPerformanceTypes, HighPerf},
}};

AircraftCategory gf_aircraftCategory(const std::string& type)
{
    for (const CategoryList& list : categoryLists)
        if (list.types->count(type) != 0)
            return list.category;
    return Light;
}

bool gf_isValidType(const std::string& type) { return !type.empty() && validTypes.count(type) != 0; }

bool gf_isIcaoAirline(const std::string& code) { return !code.empty() && icaoAirlines.count(code) != 0; }

double gf_halfWingspanNm(const std::string& type)
{
    if (auto it = halfWingspans.find(type); it != halfWingspans.end())
        return it->second;
    return categoryHalfWingspans[gf_aircraftCategory(type)];
}

std::vector<std::string> gf_registrationVariants(const std::string& registration)
{
    // OOABC becomes OO-ABC, O-OABC and OOABC; since lf_recordOf stops at the first hit, a record
    // under the two-letter prefix wins over one under the one-letter prefix.
    if (registration.size() >= 5 && registration[0] != 'N' && registration.find('-') == std::string::npos)
        return {registration.substr(0, 2) + "-" + registration.substr(2),
                registration.substr(0, 1) + "-" + registration.substr(1), registration};
    return {registration};
}

bool gf_findDbaseRecord(std::optional<DbaseRecord>& record, const std::string& registration)
{
    const auto it = dbaseRecords.find(registration);
    if (it == dbaseRecords.end())
        return false;
    record = it->second;
    return true;
}

namespace {
// Returns a pointer into dbaseRecords, or null. It holds only while that entry stays in the table,
// so the callers below copy the field out at once.
const DbaseRecord* lf_recordOf(const std::string& registration)
{
    if (registration.empty())
        return nullptr;
    for (const std::string& variant : gf_registrationVariants(registration))
        if (auto it = dbaseRecords.find(variant); it != dbaseRecords.end())
            return &it->second;
    return nullptr;
}

bool lf_equalIcase(char a, char b)
{
    // std::tolower is undefined for negative values other than EOF, and a non-ASCII char may be
    // negative, hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool lf_isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// name stands in text as a word of its own, ASCII letters compared without
// case: a short name like "DD" must not match inside "EDDF". A name's edge
// that is a letter or digit needs a separator (or the text's end) beside it.
bool lf_containsWord(const std::string& text, const std::string& name)
{
    if (name.empty())
        return true;
    const bool wordStart = lf_isWordCharacter(name.front());
    const bool wordEnd = lf_isWordCharacter(name.back());
    for (auto at = text.begin();; ++at) {
        at = std::search(at, text.end(), name.begin(), name.end(), lf_equalIcase);
        if (at == text.end())
            return false;
        const auto after = at + static_cast<std::ptrdiff_t>(name.size());
        // For "DD" in "EDDF" the hit at index 1 has 'E' before it, so startOk is false and the
        // search resumes one character later. In "DD_EDDF" the hit at index 0 passes, because '_'
        // is neither letter nor digit.
        const bool startOk = !wordStart || at == text.begin() || !lf_isWordCharacter(*(at - 1));
        const bool endOk = !wordEnd || after == text.end() || !lf_isWordCharacter(*after);
        if (startOk && endOk)
            return true;
    }
}
} // namespace

std::string gf_regAirline(const std::string& registration)
{
    const DbaseRecord* record = lf_recordOf(registration);
    return record != nullptr ? record->airline : std::string();
}

std::string gf_regType(const std::string& registration)
{
    const DbaseRecord* record = lf_recordOf(registration);
    return record != nullptr ? record->type : std::string();
}

std::string gf_regOperator(const std::string& registration)
{
    const DbaseRecord* record = lf_recordOf(registration);
    return record != nullptr ? record->opr : std::string();
}

bool gf_containsIcase(const std::string& text, const std::string& pattern)
{
    // An empty pattern is contained in every text, the empty one too.
    return pattern.empty() ||
           std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), lf_equalIcase) != text.end();
}

std::string gf_publisherOf(const std::string& text)
{
    for (const std::vector<std::string>& group : publisherGroups) {
        for (const std::string& name : group)
            if (lf_containsWord(text, name))
                return group.front();
    }
    return "unknown";
}

bool ThirdPartyMatch::operator()(const std::string& entry) const
{
    if (entry.compare(0, code.size(), code) != 0 || entry.size() < code.size())
        return false;
    std::string error;
    if (entry.size() < 4) {
        error = "entry too short";
    } else {
        // The number is read from index 4 whatever the code's length, and strtol skips leading
        // blanks: "EDDF 60" yields 60, while "EDDF" leaves end at start and is reported.
        const char* start = entry.c_str() + 4;
        char* end = nullptr;
        // strtol does not reset errno, so an old ERANGE must be cleared first. Where long is as
        // narrow as int, only errno reveals an overflow, since the clamped value passes the range
        // test.
        errno = 0;
        const long value = std::strtol(start, &end, 10);
        if (end == start)
            error = "no stand count";
        else if (errno == ERANGE || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            error = "stand count out of range";
        else
            standCount = static_cast<int>(value);
    }
    if (!error.empty())
        gf_logWarning(fmt::format("{} {} {} {}", publisher, code, entry, error));
    return true;
}

} // namespace apv
