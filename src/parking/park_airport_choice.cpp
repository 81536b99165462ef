// The choice of the park airport from the user aircraft's position, height and
// the park airports list, and the "Re-read" of the list.
#include "parking/park_airports.h"

#include "engine/parked_time.h"
#include "engine/removals.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "livetraffic/traffic_client.h"
#include "parking/failed_airports.h"
#include "parking/park_airport_load.h"
#include "parking/parking_plan.h"
#include "parking/stand_choice.h"
#include "parking/stand_file_location.h"
#include "parking/static_parking.h"
#include "records/stands.h"
#include "refdata/closest_airport.h"
#include "shell/main_window.h"
#include "shell/status_line.h"
#include "shell/user_position_copy.h"
#include "simlink/user_aircraft.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace apv {

// Works as a small state machine that picks, loads, keeps or leaves an airport. Each call of
// gf_updateParkAirport first carries out a pending load; otherwise it refreshes the distances and
// either looks for an airport or checks the current one against range and height. A choice mostly
// just sets parkAirportLoadPending, so the load follows one step later, and leaving empties
// parkAirport so that a later step can choose again. The list is shared between threads, so
// decisions are made on a copy of its front entry.
bool parkAirportLoadPending = false;
LatLon parkAirportsSortPosition;
bool softLearningAllowed = false;

namespace {

void lf_sortByDistance(std::list<ParkAirport>& list)
{
    // std::list sorts stably: equally far entries keep their order.
    list.sort([](const ParkAirport& a, const ParkAirport& b) { return a.distanceNm < b.distanceNm; });
}

// A position from 0 to 0.0009 in latitude and 0 to 0.05 in longitude counts as not yet known:
// 0.0005, 0.02 is skipped, while -0.0001, 0.02 is taken as real.
bool lf_notYetValid(const LatLon& p) { return p.lat >= 0 && p.lat <= 0.0009 && p.lon >= 0 && p.lon <= 0.05; }

// Hands out a copy so that the lock is released before the caller goes on: choosing and leaving an
// airport lock the same std::mutex, which a thread must not lock twice.
std::optional<ParkAirport> lf_frontEntry()
{
    std::lock_guard lock(parkAirportsMutex);
    if (parkAirports.empty())
        return std::nullopt;
    return parkAirports.front();
}

bool lf_inSight(double distanceNm, double heightFt)
{
    return distanceNm <= airportRangePar.value && heightFt <= airportHeightPar.value;
}

void lf_showCalculatingStatics()
{
    gf_disableParkingControls();
    trafficClient.collectIds = true;
}

// The load of the park airport now, with what follows from it.
void lf_loadNow()
{
    const std::string error = gf_loadParkAirport();
    if (error.empty()) {
        gf_startStaticParking();
    } else {
        gf_showMessage(error, true);
        // The code is noted before the reset, which empties parkAirport. Without the note the next
        // step could choose the same airport and fail again.
        gf_noteFailedAirport(parkAirport.code);
        gf_resetParkAirport();
    }
    destinationPar.enable(true);
}

void lf_changeParkAirport(bool loadNow)
{
    // With loadNow the stands are loaded within this call; otherwise the flag hands the load to
    // the next gf_updateParkAirport.
    if (loadNow) {
        parkAirportLoadPending = false;
        lf_loadNow();
        return;
    }
    parkAirportLoadPending = true;
    lf_showCalculatingStatics();
}

void lf_userOnGroundAirport(const LatLon& position, const UserPosition& user, bool loadNow)
{
    if (userOnGround) {
        const std::optional<Airport> closest = gf_closestAirport(position);
        if (!closest) {
            gf_showMessage("User aircraft on the ground, no airport in sight", true);
            return;
        }
        // Said once: the airport is asked for again after "Re-read" or a changed file.
        if (gf_airportFailedBefore(closest->code))
            return;
        if (!gf_apfAvailable(closest->code)) {
            gf_showMessage(fmt::format("User aircraft on the ground at {}, no airport file found", closest->code),
                           true);
            gf_noteFailedAirport(closest->code);
            return;
        }
        gf_log(fmt::format("User aircraft on the ground at {}", closest->code));
        if (lf_setParkAirport(closest->code))
            lf_changeParkAirport(loadNow);
        return;
    }
    destinationPar.enable(true);
    const std::optional<ParkAirport> front = lf_frontEntry();
    if (!front)
        return;
    const double distance = gf_distanceNm(position, front->position());
    // lf_setParkAirport changes parkAirport, so it stands last, behind the checks of range, height
    // and earlier failures.
    if (!lf_inSight(distance, user.altitudeAboveGround) || gf_airportFailedBefore(front->icao) ||
        !lf_setParkAirport(front->icao))
        return;
    gf_showMessage(fmt::format("{} in sight at {:.1F} nm", front->icao, distance), true);
    parkAirportLoadPending = true;
    lf_showCalculatingStatics();
}

void lf_userAirborneAirport(const LatLon& position, const UserPosition& user)
{
    // On the ground the park airport stays, however far the aircraft taxis.
    if (userOnGround)
        return;
    const double distance = gf_distanceNm(position, parkAirport.position());
    const double height = user.altitudeAboveGround;
    if (!lf_inSight(distance, height)) {
        gf_log(fmt::format("\n{} {} is out of sight ({:.1F} nm), parked aircraft will be removed", gf_clockText(),
                           parkAirport.displayText(), distance));
        gf_leaveParkAirport();
        return;
    }
    const std::optional<ParkAirport> front = lf_frontEntry();
    if (!front || front->icao == parkAirport.code)
        return;
    // Equally far counts as nearer: the listed airport takes over.
    if (lf_inSight(front->distanceNm, height) && front->distanceNm <= distance) {
        // With the park airport at 12.0 nm and the front entry at 8.0 nm, both within the limits,
        // the park airport is left now and a later step takes the front entry. At 12.1 nm the
        // front entry would change nothing.
        gf_log(fmt::format("\n{} {} is in sight ({:.1F} nm), parked aircraft at {} will be removed first",
                           gf_clockText(), front->icao, front->distanceNm, parkAirport.displayText()));
        gf_leaveParkAirport();
    }
}

// Distances from the user aircraft; the list sorted by them unless a
// destination keeps its own order. The front entry's distance is always fresh.
void lf_refreshDistances(const LatLon& position)
{
    std::lock_guard lock(parkAirportsMutex);
    if (parkAirports.empty())
        return;
    // An unmoved aircraft costs no new sorting. With a destination set, the entries behind the
    // front keep their old distances.
    if (position.lat != parkAirportsSortPosition.lat || position.lon != parkAirportsSortPosition.lon) {
        parkAirportsSortPosition = position;
        if (destinationPar.empty()) {
            for (ParkAirport& p : parkAirports)
                p.distanceNm = gf_distanceNm(position, p.position());
            lf_sortByDistance(parkAirports);
        }
    }
    // Done even without movement: an entry newly put first carries distance 0, which would pass
    // the range check and seem nearer than the park airport.
    ParkAirport& front = parkAirports.front();
    front.distanceNm = gf_distanceNm(position, front.position());
}

// After a re-read the list is in file order again: the destination, else the
// park airport, goes back to the front, and the next step sorts afresh.
void lf_restoreFrontEntry()
{
    const std::string destination = destinationPar.value();
    const std::string& first = destination.empty() ? parkAirport.code : destination;
    std::lock_guard lock(parkAirportsMutex);
    parkAirportsSortPosition = {};
    if (first.empty())
        return;
    const auto found =
        std::find_if(parkAirports.begin(), parkAirports.end(), [&](const ParkAirport& p) { return p.icao == first; });
    // splice relinks the entry without copying it, and the others keep their order. A code that is
    // no longer listed changes nothing.
    if (found != parkAirports.end())
        parkAirports.splice(parkAirports.begin(), parkAirports, found);
}

} // namespace

bool lf_setParkAirport(const std::string& icao)
{
    const std::optional<Airport> airport = gf_findAirport(icao);
    if (!airport)
        return false;
    {
        std::lock_guard lock(parkAirportsMutex);
        parkAirport = *airport;
    }
    gf_log(fmt::format("The park airport is {}", airport->displayText()));
    return true;
}

// Takes the lock itself, so the caller must not hold it. It sorts by the stored distances and does
// not compute them anew.
void lf_sortParkAirportsByDistance()
{
    std::lock_guard lock(parkAirportsMutex);
    lf_sortByDistance(parkAirports);
}

void gf_updateParkAirport(bool loadNow)
{
    if (staticParkingBusy && parkingPlan.empty()) {
        gf_reenableParkingControls();
        gf_clearMessage();
        gf_averageStaticParkedTime(true);
        gf_averageLiveParkedTime(true);
    }
    // A pending load comes before the position checks and uses up the whole step. The flag is
    // cleared first, so one request gives one load.
    if (parkAirportLoadPending) {
        gf_clearMessage();
        parkAirportLoadPending = false;
        lf_loadNow();
        return;
    }
    const UserPosition user = gf_userPositionCopy();
    const LatLon position{user.latitude, user.longitude};
    if (lf_notYetValid(position))
        return;
    // Must come before the choice below, which in flight rests on the front entry and its
    // distance.
    lf_refreshDistances(position);
    if (!parkAirport.code.empty())
        lf_userAirborneAirport(position, user);
    else
        lf_userOnGroundAirport(position, user, loadNow);
}

// The failed airports are forgotten first, so that they get another try. When the reading reports
// an unknown code, the result is false and message stays as the caller passed it.
bool gf_checkParkAirports(bool apply, std::string& message)
{
    gf_forgetFailedAirports();
    if (!gf_readParkAirports())
        return false;
    lf_restoreFrontEntry();
    std::optional<ParkAirport> front = lf_frontEntry();
    // A new stand is taken over only while no static parking is busy and the window holds no user
    // stand text. An entry without a stand does not cancel the present reservation.
    if (apply && userOnGroundKnown && !staticParkingBusy && front && front->icao == parkAirport.code &&
        mainWindow.userStandText.get().empty() && !front->reservedStand.empty() &&
        front->reservedStand != reservedStand) {
        // Built before reservedStand is overwritten, so that it can show both names, such as "A1"
        // and "B2".
        message = fmt::format("reserved stand changed from \"{}\" to \"{}\"", reservedStand, front->reservedStand);
        if (Stand* old = gf_findStandByName(reservedStand))
            old->reserved = false;
        {
            std::lock_guard lock(parkAirportsMutex);
            reservedStand = front->reservedStand;
        }
        gf_clearReservedStand();
        Stand* taken = gf_findStandByName(reservedStand);
        if (taken != nullptr)
            taken->reserved = true;
        mainWindow.reservedStandOk = taken != nullptr;
        gf_invalidateRegion(parkingBand);
    }
    if (message.empty())
        message = "park airports and stands are okay";
    return true;
}

} // namespace apv
