/*
 * Represents time as a slot of the week and calculates with it. gf_currentHh builds the slot from
 * the time source, while gf_halfHoursSince and gf_halfHoursBefore turn slots into a week index and
 * count modulo 336. gf_hhDistance works on the raw fields instead.
 */
#include "foundation/week_slot.h"

#include "foundation/log.h"
#include "foundation/time.h"
#include "foundation/time_source.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace apv {

std::atomic<hh> currentHh{hh{}};
static_assert(std::atomic<hh>::is_always_lock_free, "readers load the slot whole");

namespace {
constexpr int monday = 1;
constexpr int sunday = 7;
constexpr int slotsPerDay = 48;

// The slot's place in the week, 0..335.
int lf_weekIndex(hh value)
{
    const int day = value.day >= monday && value.day <= sunday ? value.day : monday;
    return (day - monday) * slotsPerDay + std::clamp(value.halfHour, 0, slotsPerDay - 1);
}
} // namespace

std::uint64_t gf_hhWord(hh value)
{
    // Without the inner uint32_t cast a negative day would sign-extend into the half hour's bits.
    // Day 3, half hour 17 gives 17 * 2^32 + 3.
    return static_cast<std::uint32_t>(value.day) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(value.halfHour)) << 32;
}

hh gf_hhFromWord(std::uint64_t word)
{
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(word)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(word >> 32))};
}

int lf_decodeDay(std::string_view text)
{
    static constexpr std::array<std::string_view, 7> names = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text == names[i])
            return static_cast<int>(i) + 1;
    gf_log(fmt::format("lf_decodeDay ?  {}", text));
    return 0;
}

hh gf_currentHh()
{
    hh now;
    // An unreadable day becomes 0, which lf_weekIndex later counts as Monday.
    now.day = lf_decodeDay(gf_timeText(gf_timeSourceNow().t).substr(0, 3));
    now.halfHour = lf_halfHourNow();
    return now;
}

std::string gf_dayName(int day)
{
    static constexpr std::array<const char*, 7> names = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                                         "Friday", "Saturday", "Sunday"};
    if (day < 1 || day > 7)
        return "wrong day";
    return names[static_cast<std::size_t>(day - 1)];
}

std::string gf_hhText(hh value)
{
    return fmt::format("day={} hh={}", value.day, value.halfHour);
}

int gf_hhDistance(hh a, hh b)
{
    bool aIsLater;
    if (a.day == monday && b.day == sunday)
        aIsLater = true;
    else if (a.day == sunday && b.day == monday)
        aIsLater = false;
    else if (a.day != b.day)
        aIsLater = a.day > b.day;
    else
        aIsLater = a.halfHour >= b.halfHour;
    const hh later = aIsLater ? a : b;
    const hh earlier = aIsLater ? b : a;
    int distance = (later.day - earlier.day) * slotsPerDay + (later.halfHour - earlier.halfHour);
    // Sunday 47 to Monday 1 is (1 - 7) * 48 + (1 - 47) = -334, and adding 336 gives 2.
    if (later.day == monday && earlier.day == sunday)
        distance += 7 * slotsPerDay;
    return distance;
}

int gf_halfHoursSince(hh from, hh to)
{
    // The added week keeps the left side of % from going negative: Sunday 47 to Monday 0 is (0 -
    // 335 + 336) % 336 = 1.
    return (lf_weekIndex(to) - lf_weekIndex(from) + halfHoursPerWeek) % halfHoursPerWeek;
}

hh gf_halfHoursBefore(hh at, int count)
{
    // One before Monday 0 is slot 335, which splits into day 335 / 48 + 1 = 7 and half hour 47.
    const int slot = (lf_weekIndex(at) - std::clamp(count, 0, halfHoursPerWeek - 1) + halfHoursPerWeek) % halfHoursPerWeek;
    return {slot / slotsPerDay + monday, slot % slotsPerDay};
}

} // namespace apv
