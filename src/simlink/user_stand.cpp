/*
 * Finds the stand nearest to a position with a linear search whose last result is cached under
 * userStandMutex, and passes stand names on to a recorder kept in an atomic, outside that lock.
 */
#include "simlink/user_stand.h"

#include "records/stands.h"
#include "simlink/user_aircraft.h"

#include <atomic>
#include <optional>

namespace apv {

std::mutex userStandMutex;

namespace {
std::optional<LatLon> cachedPosition;
std::string cachedName;
std::atomic<ReservedStandRecorder> reservedStandRecorder{nullptr};
} // namespace

std::string gf_userStandName(const LatLon& position)
{
    std::lock_guard lock(userStandMutex);
    if (stands.empty() || !userOnGround)
        return {};
    // An empty name is cached as well, so a position away from the stands is not searched twice in
    // a row.
    if (cachedPosition && cachedPosition->lat == position.lat && cachedPosition->lon == position.lon)
        return cachedName;
    const Stand* best = nullptr;
    // Starts at the limit, so a first stand exactly that far away still counts.
    double bestNm = userStandNm;
    for (const Stand& s : stands) {
        const double d = gf_distanceNm(position, s.position);
        // Ties go to the earlier stand.
        if (d <= bestNm && (!best || d < bestNm)) {
            best = &s;
            bestNm = d;
        }
    }
    cachedPosition = position;
    cachedName = best ? best->name : std::string();
    return cachedName;
}

void gf_clearUserStandCache()
{
    std::lock_guard lock(userStandMutex);
    cachedPosition.reset();
    cachedName.clear();
}

ReservedStandRecorder gf_setReservedStandRecorder(ReservedStandRecorder recorder)
{
    return reservedStandRecorder.exchange(recorder);
}

void gf_recordUserStand(const std::string& stand)
{
    // Loaded once: the pointer tested is the one called, even when another thread swaps it.
    if (const ReservedStandRecorder record = reservedStandRecorder.load())
        record(stand);
}

} // namespace apv
