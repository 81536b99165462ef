/*
 * Turns a time within a taxi leg into a geographic position and a heading. The time becomes a
 * fraction s of the leg, the curve is evaluated in metres, and its derivative gives the direction
 * of travel.
 */
#include "foundation/bezier_leg.h"

#include <cmath>

namespace apv {

bool BezierLeg::pointAt(LatLon& position, double& heading, double t) const
{
    if (std::isnan(controlEast) || std::isnan(controlNorth))
        return false;
    if (t < startTime || t > endTime)
        return false;
    const double s = (t - startTime) / (endTime - startTime);
    // Written so that a leg without duration (s = 0/0) is refused too, rather than
    // handing a NaN position to the simulator.
    if (!(s >= 0.0 && s <= 1.0))
        return false;

    // The start point is the origin, so its term drops out. With control 100 east, 0 north and end
    // 100, 100, s = 0.5 gives 75 east, 25 north, heading 45 degrees.
    const double east = 2 * (1 - s) * s * controlEast + s * s * endEast;
    const double north = 2 * (1 - s) * s * controlNorth + s * s * endNorth;
    double direction = std::atan2(2 * (1 - s) * controlEast + 2 * s * (endEast - controlEast),
                                  2 * (1 - s) * controlNorth + 2 * s * (endNorth - controlNorth));
    if (direction < 0)
        direction += 2 * pi;
    heading = direction;
    if (std::isnan(east) || std::isnan(north)) {
        position = {north, east};
    } else {
        position.lat = north / metresPerDegreeLat + originLat;
        // A degree of longitude shrinks with the cosine of the latitude, to half at 60 degrees.
        position.lon = east / (std::cos(originLat * degToRad) * metresPerDegreeLat) + originLon;
    }
    return true;
}

} // namespace apv
