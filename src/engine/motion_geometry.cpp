// Folding of angles and longitudes for the motion code.
#include "engine/motion_geometry.h"

#include <cmath>

namespace apv {

double gf_foldAngle(double radians)
{
    double a = std::remainder(radians, twoPi); // [-pi, pi]
    if (a <= -pi)
        a += twoPi;
    return a;
}

double gf_foldHeading(double radians)
{
    double a = std::fmod(radians, twoPi);
    if (a < 0)
        a += twoPi;
    // fmod of a tiny negative value gives 2 pi after the addition.
    return a >= twoPi ? 0 : a;
}

double gf_foldLongitude(double lon)
{
    double a = std::remainder(lon, 360.0); // [-180, 180]
    if (a <= -180)
        a += 360;
    return a;
}

double gf_lonDifference(double fromLon, double toLon) { return gf_foldLongitude(toLon - fromLon); }

double gf_meanLongitude(double a, double b) { return gf_foldLongitude(a + gf_lonDifference(a, b) / 2); }

} // namespace apv
