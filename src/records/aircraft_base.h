#pragma once
// The identity texts at the head of every aircraft record, and the fixed-width
// forms in which log lines name an aircraft.
#include <string>

namespace apv {

struct AircraftBase {
    AircraftBase() = default;

    // "DLH A20N": airline padded to 3, a blank, type padded to 4.
    std::string airlineTypeText() const;
    // The callsign padded to 8; a longer one is never cut.
    std::string callsignText() const;
    // Callsign text, the registration as it stands, the airline and type text.
    std::string displayText() const;
    // Callsign text, registration padded to 8, route, airline and type text:
    // the usual way a log line names an aircraft.
    std::string longDisplayText() const;
    // Airline and type text, a blank, the registration as it stands.
    std::string shortDisplayText() const;

    // Not empty, not "@@@@@@@@", at most 8 characters.
    bool hasUsableCallsign() const;
    // A callsign of three capitals and a digit (DLH4AB) gives its airline;
    // false, airline unchanged, for any other callsign.
    bool airlineFromCallsign();

    std::string airline;
    std::string type;
    std::string origin;
    std::string destination;
    std::string callsign;
    std::string callsign1;
    std::string callsign2;
    std::string registration; // at most 12 characters
    bool coupledLookedUp = false;
};

// Origin and destination as "EDDF->LOWW" (each padded to 3); eight blanks
// when both are empty.
std::string lf_routeText(const std::string& origin, const std::string& destination);

// For every record whose head is an airline and a type (aircraft, stand
// options, plan entries, liveries): both texts equal byte for byte.
template <class A, class B>
bool gf_sameAirlineType(const A& a, const B& b)
{
    return a.airline == b.airline && a.type == b.type;
}

} // namespace apv
