// The AircraftInfo of a traffic record.
#include "engine/aircraft_info.h"

#include "engine/performance.h"
#include "foundation/thread_random.h"
#include "refdata/lookups.h"

namespace apv {

namespace {
constexpr double rotationPitchPercent = 2.5;
constexpr double climbPitchPercent = 5;
} // namespace

AircraftInfo gf_makeAircraftInfo(const AircraftBase& source)
{
    AircraftInfo info;
    static_cast<AircraftBase&>(info) = source;
    info.halfSpan = gf_halfWingspanNm(info.type);
    // Only the key of the tables; the caller decides the category it stores.
    const int c = gf_aircraftCategory(info.type);
    info.flareSteps = gf_byCategory(flareStepsByCategory, c);
    info.touchdownSteps = gf_byCategory(touchdownStepsByCategory, c);
    info.rotationSteps = gf_byCategory(rotationStepsByCategory, c);
    info.climbPitchSteps = gf_byCategory(climbPitchStepsByCategory, c);
    // The tables hold radians already; a percentage varies degrees and radians alike.
    info.rotationPitch = gf_plusOrMinusPercent(gf_byCategory(rotationPitchByCategory, c), rotationPitchPercent);
    info.climbPitch = gf_plusOrMinusPercent(gf_byCategory(climbPitchByCategory, c), climbPitchPercent);
    return info;
}

} // namespace apv
