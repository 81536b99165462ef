/*
 * Chooses the live-traffic range from where the user aircraft is and stores it in the shared range
 * values. gf_autoRange gathers the position, the ground state and the first park airport,
 * gf_rangeSituation joins them with the height settings, gf_chooseRange picks the range and
 * gf_applyRange stores it. The settings box and the traffic box are updated only when the
 * whole-number setting has changed.
 */
#include "app/auto_range.h"

#include "shell/run_state.h"
#include "app/settings_controls.h"
#include "shell/user_position_copy.h"
#include "foundation/settings.h"
#include "livetraffic/traffic_box.h"
#include "parking/park_airports.h"
#include "simlink/user_aircraft.h"

#include <cmath>
#include <mutex>

namespace apv {

namespace {

constexpr double airportRangeNm = 10.0;
constexpr double airportDistanceNm = 7.0;
constexpr double approachDistanceNm = 37.0;
constexpr double enRouteRangeNm = 40.0;
constexpr double cruiseRangeNm = 100.0;
constexpr double noParkAirportDistanceNm = 10000.0;

} // namespace

void gf_autoRange()
{
    // Copied out so that the lock is held only for the read, not for the choice and the updates
    // after it.
    std::optional<LatLon> firstParkAirport;
    {
        // A destination typed in the window reorders the list on the UI thread.
        std::lock_guard lock(parkAirportsMutex);
        if (!parkAirports.empty())
            firstParkAirport = parkAirports.front().position();
    }
    const RangeSituation situation = gf_rangeSituation(gf_userPositionCopy(), userOnGround, firstParkAirport);
    const RangeChoice choice = gf_chooseRange(situation, lateralRangePar.minimum, lateralRangePar.maximum);
    if (gf_applyRange(choice)) {
        gf_showIntValue(lateralRangePar);
        gf_updateTrafficBox();
    }
}

RangeSituation gf_rangeSituation(const UserPosition& user, bool onGround,
                                 const std::optional<LatLon>& firstParkAirport)
{
    RangeSituation situation;
    situation.onGround = onGround;
    situation.altitudeFeet = user.altitude;
    situation.aboveHeightFeet = autoRangeAboveHeightPar.value;
    situation.airportHeightFeet = airportHeightPar.value;
    // 10000 lies beyond the approach distance, so without a park airport a low flight gets the
    // en-route range.
    situation.distanceNm = firstParkAirport ? gf_distanceNm({user.latitude, user.longitude}, *firstParkAirport)
                                            : noParkAirportDistanceNm;
    return situation;
}

// The order of the tests matters: ground, then heights, then distance. On approach the range is
// the rounded distance plus 3: 20.4 gives 23, and 36.9 gives 40, which meets the en-route range.
RangeChoice gf_chooseRange(const RangeSituation& situation, int minimum, int maximum)
{
    double nm = enRouteRangeNm;
    if (situation.onGround)
        nm = airportRangeNm;
    else if (situation.altitudeFeet > situation.aboveHeightFeet)
        nm = cruiseRangeNm;
    else if (situation.altitudeFeet > situation.airportHeightFeet)
        nm = enRouteRangeNm;
    else if (situation.distanceNm <= airportDistanceNm)
        nm = airportRangeNm;
    else if (situation.distanceNm < approachDistanceNm)
        nm = static_cast<double>(std::lround(situation.distanceNm) + 3);
    const int whole = static_cast<int>(nm);
    // Only the whole number is bounded. With a maximum of 80, a choice of 100 stores 80 in
    // lateralRange, while rangeNm stays 100.
    return {whole < minimum ? minimum : (whole > maximum ? maximum : whole), nm, gf_rangeMetersFor(nm)};
}

bool gf_applyRange(const RangeChoice& choice)
{
    const int before = lateralRangePar.value;
    lateralRangePar.value = choice.lateralRange;
    rangeNm = choice.rangeNm;
    rangeMeters = choice.rangeMeters;
    autoRangeAtAirport = autoRangePar.value && choice.rangeNm == airportRangeNm;
    return choice.lateralRange != before;
}

} // namespace apv
