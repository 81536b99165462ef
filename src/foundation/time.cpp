#include "foundation/time.h"

#include "foundation/time_source.h"

#include <fmt/format.h>

#include <chrono>

namespace apv {

std::int64_t gf_systemNow()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string gf_timeText(std::int64_t t)
{
    using namespace std::chrono;
    static constexpr const char* dayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const sys_seconds tp{seconds{t}};
    const auto day = floor<days>(tp);
    const year_month_day ymd{day};
    const weekday wd{day};
    const hh_mm_ss hms{tp - day};
    return fmt::format("{} {} {:02} {:02}:{:02}:{:02} {:04}", dayNames[wd.c_encoding()],
                       monthNames[static_cast<unsigned>(ymd.month()) - 1], static_cast<unsigned>(ymd.day()),
                       hms.hours().count(), hms.minutes().count(), hms.seconds().count(),
                       static_cast<int>(ymd.year()));
}

std::string gf_timeOfDayText()
{
    return gf_timeText(gf_systemNow()).substr(11, 8);
}

std::string gf_dateText()
{
    const std::string text = gf_timeText(gf_systemNow());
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
    using namespace std::chrono;
    const sys_seconds tp{seconds{t}};
    const hh_mm_ss hms{tp - floor<days>(tp)};
    const auto hour = static_cast<int>(hms.hours().count());
    const auto minute = static_cast<int>(hms.minutes().count());
    return (hour * 2 + (minute >= 30 ? 1 : 0)) % 48;
}

int lf_halfHourNow()
{
    return lf_halfHourOf(gf_timeSourceNow().t);
}

} // namespace apv
