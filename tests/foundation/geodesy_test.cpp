/*
 * Checks distances, destination points and angles on a sphere, the test for positions near 0,0,
 * and the curved leg that gives a position and heading for a time. Positions are in degrees,
 * bearings and headings in radians clockwise from north, and distances in nautical miles or feet
 * depending on the function. The cases concentrate on places where such formulas tend to break:
 * the poles, the date line, opposite points and values that are not numbers. The leg tests share a
 * fixture whose output variables start at -1, so an untouched output can be recognised.
 */
#include "foundation/bezier_leg.h"
#include "foundation/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace apv;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// One degree of arc in feet, as rounded in our flight data.
constexpr double oneDegreeFeet = 364'566.93;
// One nautical mile is 1852 m and one foot 0.3048 m, which gives this quotient.
constexpr double feetPerNm = 6076.115485564304;
} // namespace

// One degree of arc is 60 nm, so half the globe is 180 * 60 = 10,800. The points at 89.9 north on
// opposite meridians are 0.2 degrees apart over the pole, which is 12 nm. Along latitude 60 one
// degree of longitude gives slightly under 30, because the great circle is shorter than the
// parallel.
TEST(Geodesy, GreatCircleDistances)
{
    struct Case {
        LatLon a, b;
        double nm;
    };
    for (const auto& c : {Case{{0, 0}, {0, 1}, 60.0}, Case{{0, 0}, {1, 0}, 60.0}, Case{{52.3, 4.76}, {52.3, 4.76}, 0.0},
                          Case{{0, 0}, {0, 180}, 10'800.0}, Case{{90, 0}, {-90, 0}, 10'800.0},
                          Case{{60, 10}, {60, 11}, 29.999714419809706}, Case{{0, 179.5}, {0, -179.5}, 60.0},
                          Case{{89.9, 0}, {89.9, 180}, 12.0},
                          Case{{51.4775, -0.4614}, {40.6398, -73.7789}, 2989.044745814766}}) {
        EXPECT_NEAR(gf_distanceNm(c.a, c.b), c.nm, 1e-9)
            << gf_latLonText(c.a) << " " << gf_latLonText(c.b);
        EXPECT_DOUBLE_EQ(gf_distanceNm(c.a, c.b), gf_distanceNm(c.b, c.a));
    }
}

TEST(Geodesy, DestinationPoints)
{
    struct Case {
        LatLon from;
        double bearing;
        double feet;
        LatLon to;
        // Expected values rounded to three decimals need the wide 1e-3; the exact ones are held
        // much closer.
        double tolerance;
    };
    // Results wrap at the date line: from 179.9 east, one degree of arc at latitude 10 adds about
    // 1.015 degrees of longitude and ends at -179.085. Two degrees north from latitude 89 passes
    // the pole and comes down at 89 on the opposite meridian.
    for (const auto& c : {Case{{0, 0}, pi / 2, oneDegreeFeet, {0, 1}, 1e-8}, Case{{0, 0}, 0, oneDegreeFeet, {1, 0}, 1e-8},
                          Case{{0, 0}, pi, oneDegreeFeet, {-1, 0}, 1e-8},
                          Case{{0, 0}, 3 * pi / 2, oneDegreeFeet, {0, -1}, 1e-8},
                          Case{{10, 179.9}, pi / 2, oneDegreeFeet, {9.998, -179.085}, 1e-3},
                          Case{{0, -179.9}, 3 * pi / 2, oneDegreeFeet, {0, 179.1}, 1e-8},
                          Case{{52.3, 4.76}, 1.0, 0.0, {52.3, 4.76}, 1e-12},
                          Case{{89, 0}, 0, 2 * oneDegreeFeet, {89, 180}, 1e-6}}) {
        const LatLon to = gf_destinationPoint(c.from, c.bearing, c.feet);
        EXPECT_NEAR(to.lat, c.to.lat, c.tolerance) << gf_latLonText(c.from) << " " << c.bearing;
        EXPECT_NEAR(to.lon, c.to.lon, c.tolerance) << gf_latLonText(c.from) << " " << c.bearing;
        EXPECT_GE(to.lon, -180.0);
        EXPECT_LE(to.lon, 180.0);
    }
}

TEST(Geodesy, DestinationLiesAtTheGivenDistance)
{
    const LatLon from{47.26, 11.34};
    for (double bearing = 0; bearing < 2 * pi; bearing += 0.7) {
        const auto to = gf_destinationPoint(from, bearing, 25'000.0);
        EXPECT_NEAR(gf_distanceNm(from, to), 25'000.0 / feetPerNm, 1e-6) << bearing;
    }
}

TEST(Geodesy, NullIslandBoxIncludesItsBounds)
{
    struct Case {
        LatLon p;
        bool valid;
    };
    // The refused box reaches only north and east from zero: 0.0009,0.05 is still refused, while
    // 0.001 in latitude, 0.051 in longitude or any tested negative value is accepted. NaN is
    // accepted too, so a true result does not mean that the position holds numbers.
    for (const auto& c : {Case{{0, 0}, false}, Case{{0.0009, 0.05}, false}, Case{{0.0004, 0.02}, false},
                          Case{{0.001, 0}, true}, Case{{-0.0001, 0}, true}, Case{{0, 0.051}, true},
                          Case{{0, -0.0001}, true}, Case{{52.3, 4.76}, true}, Case{{notANumber, 0}, true},
                          Case{{0, notANumber}, true}}) {
        EXPECT_EQ(gf_isValidPosition(c.p), c.valid) << c.p.lat << "," << c.p.lon;
    }
}

// The result is b minus a, turned by a full circle when it passes half a turn: from 0.1 to 6.2 it
// is 6.1 - 2 pi, about -0.183. Exactly half a turn stays positive.
TEST(Geodesy, AngleDifferenceFoldsIntoHalfTurns)
{
    struct Case {
        double a, b, difference;
    };
    for (const auto& c : {Case{0.1, 6.2, 6.1 - 2 * pi}, Case{6.2, 0.1, 2 * pi - 6.1}, Case{1, 1, 0}, Case{1, 2, 1},
                          Case{2, 1, -1}, Case{0, pi, pi}, Case{0, 3.2, 3.2 - 2 * pi}}) {
        EXPECT_NEAR(gf_angleDifference(c.a, c.b), c.difference, 1e-12) << c.a << " " << c.b;
    }
    EXPECT_NEAR(gf_angleDifference(0.1, 6.2), -0.183, 1e-3);
}

TEST(Geodesy, LatLonText)
{
    EXPECT_EQ(gf_latLonText({52.3, 4.76}), "52.300000,4.760000");
    EXPECT_EQ(gf_latLonText({-33.9461, -151.1772}), "-33.946100,-151.177200");
}

class BezierLegTest : public testing::Test {
protected:
    // From heading north to heading east: control 100 m north, end 100 m north and 100 m east.
    BezierLeg leg{52.0, 4.0, 10.0, 100.0, 100.0, 20.0, 0.0, 100.0};
    LatLon position{-1, -1};
    double heading = -1;
};

TEST_F(BezierLegTest, StartMiddleAndEnd)
{
    ASSERT_TRUE(leg.pointAt(position, heading, 10.0));
    EXPECT_DOUBLE_EQ(position.lat, 52.0);
    EXPECT_DOUBLE_EQ(position.lon, 4.0);
    EXPECT_NEAR(heading, 0.0, 1e-12);

    ASSERT_TRUE(leg.pointAt(position, heading, 15.0));
    // Halfway, the control point weighs one half and the end one quarter: north 50 + 25 = 75 m,
    // east 0 + 25 = 25 m. Metres east are converted with the cosine of the start latitude.
    EXPECT_NEAR(position.lat, 52.0 + 75.0 / metresPerDegreeLat, 1e-12);
    EXPECT_NEAR(position.lon, 4.0 + 25.0 / (std::cos(52.0 * degToRad) * metresPerDegreeLat), 1e-12);
    EXPECT_NEAR(heading, pi / 4, 1e-12);

    ASSERT_TRUE(leg.pointAt(position, heading, 20.0));
    EXPECT_NEAR(position.lat, 52.0 + 100.0 / metresPerDegreeLat, 1e-12);
    EXPECT_NEAR(position.lon, 4.0 + 100.0 / (std::cos(52.0 * degToRad) * metresPerDegreeLat), 1e-12);
    EXPECT_NEAR(heading, pi / 2, 1e-12);
}

TEST_F(BezierLegTest, HeadingWestIsPositive)
{
    // At the start time the heading points at the control point, here due west, and is given as 3
    // pi / 2 rather than as a negative angle.
    leg.controlEast = -100.0;
    leg.controlNorth = 0.0;
    ASSERT_TRUE(leg.pointAt(position, heading, 10.0));
    EXPECT_NEAR(heading, 3 * pi / 2, 1e-12);
}

TEST_F(BezierLegTest, RefusedCasesLeaveTheOutputsAlone)
{
    struct Case {
        const char* name;
        double controlEast, controlNorth, endTime, t;
    };
    // In the "no duration" case the time equals both ends, so only the zero length, which would be
    // a divisor, can cause the refusal.
    for (const auto& c : {Case{"before start", 0, 100, 20, 9.999}, Case{"after end", 0, 100, 20, 20.001},
                          Case{"no control east", notANumber, 100, 20, 15}, Case{"no control north", 0, notANumber, 20, 15},
                          Case{"no duration", 0, 100, 10, 10}, Case{"time not a number", 0, 100, 20, notANumber}}) {
        BezierLeg l = leg;
        l.controlEast = c.controlEast;
        l.controlNorth = c.controlNorth;
        l.endTime = c.endTime;
        EXPECT_FALSE(l.pointAt(position, heading, c.t)) << c.name;
        EXPECT_EQ(position.lat, -1) << c.name;
        EXPECT_EQ(position.lon, -1) << c.name;
        EXPECT_EQ(heading, -1) << c.name;
    }
}
