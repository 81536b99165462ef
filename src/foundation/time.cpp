/*
 * Turns seconds since 1970 into calendar texts and half-hour slots. gf_timeText splits a time into
 * days and seconds of the day, and the shorter texts are cut out of its fixed columns, so a change
 * to its layout must be carried into every substr here.
 */
#include "foundation/time.h"

#include "foundation/time_source.h"

#include <fmt/format.h>

#include <chrono>

namespace apv {

namespace {
// Plain 64-bit arithmetic, so that any time value (traffic stamps come from
// outside) gives a text instead of leaving the calendar types' range.
constexpr std::int64_t secondsPerDay = 86'400;

// Rounds down where C++ division cuts towards zero: second -1 belongs to day -1, not to day 0.
std::int64_t lf_floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Never forms floorDiv(a, b) * b, which overflows near the ends of the range.
std::int64_t lf_floorMod(std::int64_t a, std::int64_t b)
{
    const std::int64_t r = a % b;
    return (r != 0 && (r < 0) != (b < 0)) ? r + b : r;
}

struct CivilDate {
    std::int64_t year;
    unsigned month; // 1..12
    unsigned day; // 1..31
};

// Days since 1970-01-01 to the proleptic Gregorian date, counting in 400-year eras.
CivilDate lf_civilFromDays(std::int64_t days)
{
    // Years are counted from March, which puts the leap day last. Day 0 gives era 4, yearOfEra 369
    // and dayOfYear 306, hence mp 10: 1 January 1970.
    const std::int64_t z = days + 719'468;
    const std::int64_t era = lf_floorDiv(z, 146'097);
    const std::int64_t dayOfEra = z - era * 146'097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // mp is 0 for March and 11 for February; January and February therefore take the next calendar
    // year below.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}
} // namespace

std::int64_t gf_systemNow()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string gf_timeText(std::int64_t t)
{
    // The list starts with Thursday because day 0 was one; lf_floorMod keeps the index in 0..6 for
    // days before 1970 too.
    static constexpr const char* dayNames[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static constexpr const char* monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::int64_t days = lf_floorDiv(t, secondsPerDay);
    const std::int64_t secondOfDay = lf_floorMod(t, secondsPerDay);
    const CivilDate date = lf_civilFromDays(days);
    return fmt::format("{} {} {:02} {:02}:{:02}:{:02} {:04}", dayNames[lf_floorMod(days, 7)],
                       monthNames[date.month - 1], date.day, secondOfDay / 3600, secondOfDay / 60 % 60,
                       secondOfDay % 60, date.year);
}

std::string gf_timeOfDayText()
{
    return gf_timeText(gf_systemNow()).substr(11, 8);
}

std::string gf_dateText()
{
    const std::string text = gf_timeText(gf_systemNow());
    // Column 4 holds month and day, column 20 the year, which runs to the end because it can
    // exceed four digits.
    return text.substr(4, 6) + ", " + text.substr(20);
}

std::string gf_clockText()
{
    const TimeSourceNow now = gf_timeSourceNow();
    const std::string clock = gf_timeText(now.t).substr(11, 8);
    return now.traffic ? "<<< " + clock : clock;
}

int lf_halfHourOf(std::int64_t t)
{
    const auto secondOfDay = lf_floorMod(t, secondsPerDay);
    const auto hour = static_cast<int>(secondOfDay / 3600);
    const auto minute = static_cast<int>(secondOfDay / 60 % 60);
    // 12:30:00 is second 45000: hour 12 and minute 30 give slot 25.
    return (hour * 2 + (minute >= 30 ? 1 : 0)) % 48;
}

int lf_halfHourNow()
{
    return lf_halfHourOf(gf_timeSourceNow().t);
}

} // namespace apv
