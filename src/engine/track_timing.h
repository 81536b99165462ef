#pragma once
// Motion in engine time: the ticks a distance takes at a speed, due ticks
// kept within the tick counter, the catch-up limits of an act's re-timing and
// its phase changes.
#include "engine/bearing.h"
#include "records/aircraft.h"

#include <cstdint>

namespace apv {

inline constexpr std::int32_t ticksPerSecond = 100;
inline constexpr std::int32_t ticksPerMinute = 6000;
inline constexpr double ticksPerHour = 360000;
// No segment is scheduled shorter.
inline constexpr std::int32_t minSegmentTicks = 25;
// Nor longer than a week: at a speed near 0, d x 360000 / v leaves the
// 32-bit tick counter.
inline constexpr std::int32_t maxSegmentTicks = 60480000;

// round(nm x 360000 / knots) within 0..maxSegmentTicks; a speed of 0 or less
// (or a result that is no number) takes the longest.
std::int32_t gf_ticksToCover(double nm, double knots);
// A tick count held within the 32-bit counter.
std::int32_t gf_clampTick(std::int64_t tick);

// Regular motion restarts: 3000 ticks either way, 5000 later in a take-off roll.
void gf_raiseCatchUpLimits(Act& act);
// Each limit above 1000 loses 100, never below 1000.
void gf_decayCatchUpLimits(Act& act);
// The due tick wanted, clamped by the catch-up limits around the reported one
// (not while extrapolating) and never before now.
std::int32_t gf_clampDueTick(const Act& act, std::int64_t wanted, std::int32_t reported);

// A phase change keeps the old phase in previousPhase, also when the phase
// stays (a taxiing aircraft's route change starts its taxi anew).
void gf_changePhase(Act& act, ActPhase phase);

} // namespace apv
