// The fixed-width identity texts of an aircraft and the callsign tests.
#include "records/aircraft_base.h"

#include <fmt/format.h>

namespace apv {

namespace {

// Builds the padded texts that name an aircraft, the longer forms put together from the shorter
// ones, and tests or splits its callsign. The text methods only read the record;
// airlineFromCallsign writes to it, and only to airline. The widths are minimums, so a longer
// field shifts whatever follows it to the right.
constexpr std::size_t maxUsableCallsign = 8;
const std::string blankCallsign = "@@@@@@@@";
const std::string eightBlanks(8, ' ');

// The C locale's classes, whatever locale the process has.
bool lf_isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
bool lf_isDigitAscii(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string lf_routeText(const std::string& origin, const std::string& destination)
{
    // Only when both are empty does the arrow go too; EDDF with no destination gives "EDDF->" and
    // three blanks.
    if (origin.empty() && destination.empty())
        return eightBlanks;
    return fmt::format("{:3}->{:3}", origin, destination);
}

std::string AircraftBase::airlineTypeText() const { return fmt::format("{:3} {:4}", airline, type); }

std::string AircraftBase::callsignText() const { return fmt::format("{:8}", callsign); }

std::string AircraftBase::displayText() const
{
    return callsignText() + fmt::format(" {} {}", registration, airlineTypeText());
}

std::string AircraftBase::longDisplayText() const
{
    const std::string reg = registration.empty() ? eightBlanks : fmt::format("{:8}", registration);
    return fmt::format("{} {} {} {}", callsignText(), reg, lf_routeText(origin, destination), airlineTypeText());
}

std::string AircraftBase::shortDisplayText() const { return airlineTypeText() + " " + registration; }

bool AircraftBase::hasUsableCallsign() const
{
    return !callsign.empty() && callsign != blankCallsign && callsign.size() <= maxUsableCallsign;
}

bool AircraftBase::airlineFromCallsign()
{
    // The length test comes first, so index 3 exists. Characters after the fourth are not looked
    // at: DLH4AB gives DLH, while DLHA12 fails at its fourth character.
    if (callsign.size() < 4 || !lf_isUpperAscii(callsign[0]) || !lf_isUpperAscii(callsign[1]) ||
        !lf_isUpperAscii(callsign[2]) || !lf_isDigitAscii(callsign[3]))
        return false;
    airline = callsign.substr(0, 3);
    return true;
}

} // namespace apv
