#pragma once
// A quadratic Bezier ground path of a taxiing aircraft, in a local flat frame of
// metres whose origin (the curve's start point) is a geographic point.
#include "foundation/geodesy.h"

namespace apv {

// Eight doubles in this order; note the end point is north first, the control
// point east first. Times are in the engine's own unit.
struct BezierLeg {
    double originLat = 0.0; // degrees
    double originLon = 0.0; // degrees
    double startTime = 0.0;
    double endNorth = 0.0; // metres
    double endEast = 0.0; // metres
    double endTime = 0.0;
    double controlEast = 0.0; // metres; NaN: no curve
    double controlNorth = 0.0; // metres; NaN: no curve

    // Position and heading (radians 0..2 pi, clockwise from north) at time t.
    // False, outputs untouched, when there is no curve or t lies outside the leg.
    bool pointAt(LatLon& position, double& heading, double t) const;
};

} // namespace apv
