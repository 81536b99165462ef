#pragma once
// One installed livery, LiveryData, and the list a scan or the saved scan fills.
#include <list>
#include <string>
#include <string_view>

namespace apv {

// The airline code of a livery for any airline.
inline constexpr std::string_view genericAirline = "ZZZ";

struct LiveryData {
    std::string airline; // ICAO code; "PVT" private, genericAirline generic
    std::string type;    // ICAO type designator
    std::string title;   // the container title the simulator creates the object with
    std::string atcId;   // the one usable registration, else empty
    int priority = 0;    // 1..10, the walked folder it came from
    bool cargo = false;
};

// Priority does not count.
bool operator==(const LiveryData& a, const LiveryData& b);
// By airline, type, atcId, title, byte by byte: liveries of one airline and
// type lie together and equal ones side by side.
bool operator<(const LiveryData& a, const LiveryData& b);

// Only the start-up thread touches it: filled by a scan or the saved scan,
// emptied when the search is done.
extern std::list<LiveryData> scannedLiveries;

} // namespace apv
