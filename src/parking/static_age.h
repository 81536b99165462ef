#pragma once
// How long a static has stood, in half hours of the week, and the week slot
// an age leads back to.
#include "foundation/week_slot.h"

namespace apv {

inline constexpr int halfHoursPerWeek = 7 * 48;

// Half hours between the slot the static parked in and now (gf_hhDistance):
// 0..335. Kept over a day, or across a jump of simulator time, it exceeds 47.
int gf_staticAge(hh parked, hh now);

// The week slot age half hours before now. The age is taken within the week
// (below 0 as 0, above 335 as 335), so that any age gives a valid slot: the
// half hour 0..47, the day 1..7, Sunday before Monday.
hh gf_hhBefore(hh now, int age);

} // namespace apv
