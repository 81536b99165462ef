// The airport record: code, altitude and the walk of its subrecords.
#include "airportscan/airport_record.h"

#include "airportscan/parking_records.h"
#include "foundation/log.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace apv {

namespace {

// Turns an airport record into the altitude and stands of an AirportFile. The altitude sits at a
// fixed offset, while helipads and parking stands come from the subrecords behind the fixed part,
// visited in file order. Names and counters live in a state made anew for each record, so airports
// do not affect each other.
constexpr std::size_t altitudeOffset = 20;
constexpr std::size_t subrecordsOffset = 68;
constexpr std::uint32_t identifierBase = 38;
constexpr double feetPerMillimetre = 3.2808399 / 1000;
constexpr std::int32_t lowestAltitudeFeet = -20;
constexpr std::int32_t highestAltitudeFeet = 10000;

char lf_identifierCharacter(std::uint32_t digit)
{
    if (digit == 0)
        return ' ';
    if (digit == 1)
        return '6';
    if (digit < 12)
        return static_cast<char>('0' + digit - 2);
    return static_cast<char>('A' + digit - 12);
}

} // namespace

// Takes the base 38 digits lowest first and appends them in reverse. For 900199 above bit 5 the
// remainders are 17, 15, 15 and 16, which read backwards give "EDDF". A value below 38 leaves the
// text empty and so not valid.
std::string lf_decodeIdentifierOrRegionCode(std::uint32_t packed, bool& valid)
{
    std::string text;
    try {
        std::uint32_t v = packed >> 5;
        if (v > identifierBase - 1) {
            // 2^27 has six digits in base 38.
            std::array<std::uint32_t, 8> digits{};
            std::size_t n = 0;
            while (v >= identifierBase) {
                digits[n++] = v % identifierBase;
                v /= identifierBase;
            }
            digits[n++] = v;
            while (n > 0)
                text += lf_identifierCharacter(digits[--n]);
        }
    } catch (const std::exception&) {
        gf_log(fmt::format("! Exception in {}", "lf_decodeIdentifierOrRegionCode"));
    }
    valid = text.size() == 4 && text.find(' ') == std::string::npos;
    return text;
}

std::int32_t lf_airportAltitudeFeet(std::int32_t millimetres)
{
    // 111000 mm is 364.17 feet and gives 364; 4000000 mm is 13123 feet and gives 0, which a caller
    // cannot tell from sea level.
    const long feet = std::lround(millimetres * feetPerMillimetre);
    if (feet < lowestAltitudeFeet || feet > highestAltitudeFeet)
        return 0;
    return static_cast<std::int32_t>(feet);
}

void lf_readAirportRecord(const BglRecord& record, AirportFile& airport, const std::filesystem::path& bglFile)
{
    airport.altitude = lf_airportAltitudeFeet(record.i32(altitudeOffset));
    AirportRecordState state;
    lf_forEachRecord(record, subrecordsOffset, bglFile, [&](const BglRecord& subrecord) {
        switch (subrecord.id()) {
        case helipadRecordId:
            lf_addHelipad(subrecord, airport, state);
            return true;
        case parkingListRecordId:
            // Only the first parking list is read.
            lf_addParkingPositions(subrecord, airport, state.usedNames, state.suffixGiven, bglFile);
            if (state.suffixGiven)
                lf_reletterDuplicateStands(airport.stands);
            // Ends the walk, so helipads are taken only from subrecords ahead of the parking list.
            // Re-lettering comes after the whole list is in, because it works on all the stands
            // together.
            return false;
        default:
            return true;
        }
    });
}

} // namespace apv
