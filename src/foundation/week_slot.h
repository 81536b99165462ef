#pragma once
// The week slot: a day of the week and a half hour of that day (UTC), with which
// the parking learns and matches stand use.
#include <atomic>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace apv {

// Day first, so that in the 64-bit word the day is the low half and the half hour
// the high half; two values compare by day, then by half hour.
struct hh {
    std::int32_t day = 0; // 1 = Monday .. 7 = Sunday; 0 marks an unreadable day
    std::int32_t halfHour = 0; // 0..47
    auto operator<=>(const hh&) const = default;
};
static_assert(sizeof(hh) == 8);

std::uint64_t gf_hhWord(hh value);
hh gf_hhFromWord(std::uint64_t word);

// The week slot of now. Written every second by the main loop (and before that by
// the set-up and the run start); the engine and the parking read it.
extern std::atomic<hh> currentHh;

// "Mon" 1 .. "Sun" 7, exactly; anything else logs "lf_decodeDay ?  <text>" and gives 0.
int lf_decodeDay(std::string_view text);
// The week slot of the time source; reads it twice (day, then half hour).
hh gf_currentHh();
// "Monday" .. "Sunday" for 1..7, else "wrong day".
std::string gf_dayName(int day);
// "day=3 hh=17".
std::string gf_hhText(hh value);

// Half hours from the earlier to the later of a and b, 48 a day. Only the step
// from Sunday into Monday wraps: of a Sunday and a Monday the Monday is the later.
int gf_hhDistance(hh a, hh b);

inline constexpr int halfHoursPerWeek = 7 * 48;

// Half hours from `from` forward to `to`, 0..335: the week wraps at every day,
// so Sunday 40 to Tuesday 2 is 58 and Tuesday 2 to Sunday 40 is 278. A day
// outside 1..7 counts as Monday, a half hour outside 0..47 as the nearest one.
// Every age of the parking (learning, statics) is this count.
int gf_halfHoursSince(hh from, hh to);

// The week slot `count` half hours before `at`, the inverse of gf_halfHoursSince.
// The count is taken within the week (below 0 as 0, above 335 as 335), so that
// any count gives a valid slot.
hh gf_halfHoursBefore(hh at, int count);

} // namespace apv
