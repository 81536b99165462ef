// Tick counts, catch-up limits and phase changes of the motion code.
#include "engine/track_timing.h"

#include "records/engine_ticks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace apv {

namespace {

// Converts distances to ticks and holds a re-timed due tick near the reported one. The act carries
// both limits: raising resets them, decaying narrows them, and gf_clampDueTick reads them.
constexpr std::int32_t regularLimit = 3000;
constexpr std::int32_t takeOffDelayLimit = 5000;
constexpr std::int32_t baseLimit = 1000;
constexpr std::int32_t limitDecay = 100;

// From 3000 the floor is reached after 20 calls; a limit already below it is not raised.
std::int32_t lf_decayed(std::int32_t limit) { return limit > baseLimit ? std::max(limit - limitDecay, baseLimit) : limit; }

} // namespace

std::int32_t gf_ticksToCover(double nm, double knots)
{
    if (!(knots > 0))
        return maxSegmentTicks;
    // 10 nm at 120 knots give 30000 ticks, five minutes.
    const double ticks = std::round(nm * ticksPerHour / knots);
    // Negated so that NaN also ends here, before a cast that is undefined out of range.
    if (!(ticks < maxSegmentTicks))
        return maxSegmentTicks;
    return ticks > 0 ? static_cast<std::int32_t>(ticks) : 0;
}

std::int32_t gf_clampTick(std::int64_t tick)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(tick, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void gf_raiseCatchUpLimits(Act& act)
{
    act.maxAdvance = regularLimit;
    act.maxDelay = act.takeOffRollStarted ? takeOffDelayLimit : regularLimit;
}

void gf_decayCatchUpLimits(Act& act)
{
    act.maxAdvance = lf_decayed(act.maxAdvance);
    act.maxDelay = lf_decayed(act.maxDelay);
}

std::int32_t gf_clampDueTick(const Act& act, std::int64_t wanted, std::int32_t reported)
{
    std::int64_t a = wanted;
    if (act.extrapolationCount <= 0) {
        // With 10000 reported and a maxDelay of 3000, a wanted 14000 becomes 13000.
        if (static_cast<std::int64_t>(reported) + act.maxDelay < a)
            a = static_cast<std::int64_t>(reported) + act.maxDelay;
        else if (a < static_cast<std::int64_t>(reported) - act.maxAdvance)
            a = static_cast<std::int64_t>(reported) - act.maxAdvance;
    }
    // The current tick is applied last, so it overrides maxDelay when the reported tick is long
    // past.
    return gf_clampTick(std::max<std::int64_t>(a, engineTicks.load()));
}

void gf_changePhase(Act& act, ActPhase phase)
{
    act.previousPhase = act.phase;
    act.phase = phase;
}

} // namespace apv
