// Ages of static aircraft in half hours of the week.
#include "parking/static_age.h"

#include <algorithm>

namespace apv {

namespace {
constexpr int slotsPerDay = 48;
} // namespace

int gf_staticAge(hh parked, hh now) { return std::clamp(gf_hhDistance(parked, now), 0, halfHoursPerWeek - 1); }

hh gf_hhBefore(hh now, int age)
{
    age = std::clamp(age, 0, halfHoursPerWeek - 1);
    // An unreadable day (0) counts as Monday: the result is a slot all the same.
    const int day = now.day >= 1 && now.day <= 7 ? now.day : 1;
    const int halfHour = std::clamp(now.halfHour, 0, slotsPerDay - 1);
    int slot = (day - 1) * slotsPerDay + halfHour - age;
    if (slot < 0)
        slot += halfHoursPerWeek;
    return {slot / slotsPerDay + 1, slot % slotsPerDay};
}

} // namespace apv
