// Helipad subrecords as stands, and BGL coordinates.
#include "airportscan/parking_records.h"
#include "airportscan/scan_log.h"
#include "foundation/geodesy.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace apv {

namespace {

// Byte offsets from the start of the helipad subrecord. The last field read is the four-byte width
// at 28, so a record must hold 32 bytes.
constexpr std::size_t helipadLongitudeOffset = 12;
constexpr std::size_t helipadLatitudeOffset = 16;
constexpr std::size_t helipadWidthOffset = 28;
constexpr std::size_t helipadRecordEnd = 32;

} // namespace

double lf_bglLatitude(std::uint32_t value)
{
    // Counts down from the north pole: 0 gives 90, 268435456 (2^28) gives 0 and 2^29 gives -90.
    // The product is formed in double, so a large value cannot overflow.
    return 90.0 - value * 180.0 / 536870912.0; // 2^29
}

double lf_bglLongitude(std::uint32_t value)
{
    // Counts east from -180: 402653184 gives 0 and 805306368 gives 180. Larger values land beyond
    // 180, which lf_isValidBglPosition rejects.
    return value * 360.0 / 805306368.0 - 180.0; // 3 x 2^28
}

bool lf_isValidBglPosition(const LatLon& p)
{
    return p.lat >= -90 && p.lat <= 90 && p.lon >= -180 && p.lon <= 180 && gf_isValidPosition(p);
}

void lf_addHelipad(const BglRecord& helipad, AirportFile& airport, AirportRecordState& state)
{
    // This one test covers the three field reads below, which would otherwise throw BglReadError
    // and end the whole file's task.
    if (!helipad.holds(0, helipadRecordEnd)) {
        gf_scanLog(fmt::format("helipad record at byte {} of size {} is too short (skipped)", helipad.fileOffset(),
                               helipad.size()));
        return;
    }
    const LatLon position{lf_bglLatitude(helipad.u32(helipadLatitudeOffset)),
                          lf_bglLongitude(helipad.u32(helipadLongitudeOffset))};
    const float width = helipad.f32(helipadWidthOffset);
    if (!lf_isValidBglPosition(position)) {
        gf_scanLog("lat/lon helipad incorrect (skipped): " + gf_latLonText(position));
        return;
    }
    // A width that is no number would give a stand without a radius.
    if (!std::isfinite(width)) {
        gf_scanLog(fmt::format("helipad width {} incorrect (skipped): {}", width, gf_latLonText(position)));
        return;
    }
    // Exact comparison is enough: equal raw coordinates convert to equal doubles. Helipads that
    // differ by a single raw unit count as two.
    const bool taken = std::any_of(state.helipadPositions.begin(), state.helipadPositions.end(),
                                   [&](const LatLon& p) { return p.lat == position.lat && p.lon == position.lon; });
    if (taken) {
        gf_scanLog("double helipad " + airport.airportName + " (skipped) " + gf_latLonText(position));
        return;
    }
    state.helipadPositions.push_back(position);
    // The record gives a width and a stand takes a radius, so 20 becomes 10. The heading is fixed
    // at 0.
    airport.stands.emplace_back(fmt::format("helipad{}", state.helipadCounter), StandOptions{}, position, 0.0,
                                width / 2.0, false, false, true);
    // Raised only for a helipad that was added, so skipped ones leave no gap in the numbering.
    ++state.helipadCounter;
}

} // namespace apv
