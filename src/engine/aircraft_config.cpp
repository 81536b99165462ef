// Throttle, flaps, gear and the parked set-up of an aircraft, as client
// events for the simulator link's next frame.
#include "engine/performance.h"
#include "foundation/settings.h"
#include "foundation/thread_random.h"
#include "records/aircraft.h"
#include "records/light_state.h"
#include "simlink/ids.h"
#include "simlink/queues.h"

#include <stdexcept>

namespace apv {

namespace {

void lf_queue(std::uint32_t objectId, EventId event, std::uint32_t value)
{
    gf_queueClientEvent({objectId, gf_id(event), value});
}

void lf_checkIndex(std::int32_t index, std::int32_t highest, const char* what)
{
    if (index < 0 || index > highest)
        throw std::out_of_range(what);
}

// Lit nine times in ten, from one draw of this thread's generator; never at a cargo stand.
int lf_parkedCabin(bool atCargoStand)
{
    if (atCargoStand)
        return 0;
    return threadRandomEngine() % 10 <= 8 ? 1 : 0;
}

} // namespace

void AiAircraft::setThrottle(std::int32_t index)
{
    lf_checkIndex(index, noThrottleSent, "throttle index out of range");
    if (index == throttleIndex)
        return;
    if (index != noThrottleSent)
        lf_queue(objectId, EventId::ThrottleSet, throttleValues[static_cast<std::size_t>(index)]);
    throttleIndex = index;
}

void AiAircraft::setFlaps(std::int32_t index)
{
    lf_checkIndex(index, noFlapsSent, "flaps index out of range");
    if (index == flapsIndex || category == Rotorcraft)
        return;
    if (index != noFlapsSent)
        lf_queue(objectId, EventId::FlapsSet, flapsValues[static_cast<std::size_t>(index)]);
    flapsIndex = index;
}

void AiAircraft::setGear(bool down)
{
    if (category == Rotorcraft)
        return;
    lf_queue(objectId, EventId::GearSet, down ? 1 : 0);
}

void AiAircraft::setParkedConfiguration()
{
    setThrottle(0);
    setFlaps(0);
    lf_queue(objectId, EventId::EngineAutoShutdown, 0);
    LightState lights{};
    lights.nav = navLightsWhileParkedPar.value ? 1 : 0;
    lights.logo = 1;
    lights.cabin = lf_parkedCabin(atCargoStand);
    gf_queueLights(objectId, lights);
}

} // namespace apv
