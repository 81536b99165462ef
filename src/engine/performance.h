#pragma once
// The per-category performance tables: one value for each of the six
// aircraft categories (Light, Buzjets, Large, Heavy, HighPerf, Rotorcraft).
// Angles are held in radians; "per tick" is per 10 ms engine tick.
#include "foundation/geodesy.h"
#include "refdata/dbase.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace apv {

template <class T>
using CategoryTable = std::array<T, aircraftCategoryCount>;

namespace detail {
constexpr CategoryTable<double> lf_radians(CategoryTable<double> degrees)
{
    for (double& d : degrees)
        d *= degToRad;
    return degrees;
}
} // namespace detail

// Ticks.
inline constexpr CategoryTable<std::int32_t> flareStepsByCategory{250, 300, 400, 450, 150, 100};
inline constexpr CategoryTable<std::int32_t> touchdownStepsByCategory{250, 300, 350, 450, 150, 100};
inline constexpr CategoryTable<std::int32_t> rotationStepsByCategory{100, 200, 200, 250, 100, 100};
inline constexpr CategoryTable<std::int32_t> climbPitchStepsByCategory{200, 250, 300, 400, 200, 100};
// Radians; negative is nose up.
inline constexpr CategoryTable<double> rotationPitchByCategory =
    detail::lf_radians({-9, -8, -6, -5, -6, -20});
inline constexpr CategoryTable<double> climbPitchByCategory =
    detail::lf_radians({-15, -18, -16.5, -12.5, -20, -30});
// Knots.
inline constexpr CategoryTable<double> rotationSpeedByCategory{90, 110, 140, 150, 220, 0};
// Radians.
inline constexpr CategoryTable<double> maxBankByCategory = detail::lf_radians({40, 35, 30, 20, 90, 75});
// Radians per tick.
inline constexpr CategoryTable<double> maxBankRateByCategory =
    detail::lf_radians({0.035, 0.0275, 0.02, 0.015, 0.1, 0.06});
inline constexpr CategoryTable<double> maxPitchRateByCategory =
    detail::lf_radians({0.01, 0.0085, 0.0075, 0.005, 0.03, 0.03});
inline constexpr CategoryTable<double> turnRateByCategory = detail::lf_radians({0.15, 0.1, 0.07, 0.05, 0.1, 0.2});
// Feet per tick (0.5 is 3000 ft/min).
inline constexpr CategoryTable<double> maxAltitudeRateByCategory{0.5, 0.75, 0.6, 0.5, 1.0, 0.75};
// Knots.
inline constexpr CategoryTable<double> pushBackSpeedByCategory{5, 4.5, 4, 3, 4.5, 5};

// The table's value for a category; std::out_of_range for a number outside 0..5.
template <class T>
T gf_byCategory(const CategoryTable<T>& table, int category)
{
    if (category < 0 || category >= aircraftCategoryCount)
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return table[static_cast<std::size_t>(category)];
}

// THROTTLE_SET values of the throttle steps 0 (idle) to 4 (full).
inline constexpr std::array<std::uint32_t, 5> throttleValues{0, 4914, 8191, 11468, 16383};
// FLAPS_SET values of the flaps steps 0 (up) to 3 (landing).
inline constexpr std::array<std::uint32_t, 4> flapsValues{0, 3072, 10240, 16383};
// "None sent yet" of AiAircraft::throttleIndex and AiAircraft::flapsIndex.
inline constexpr std::int32_t noThrottleSent = 5;
inline constexpr std::int32_t noFlapsSent = 4;
// SPOILERS_SET values.
inline constexpr std::uint32_t spoilersRetracted = 0;
inline constexpr std::uint32_t spoilersExtended = 16383;

} // namespace apv
