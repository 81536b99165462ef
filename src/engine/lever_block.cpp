// The lever block of an AI object: spoiler handle and throttle levers in percent.
#include "engine/lever_block.h"

#include "foundation/log.h"
#include "simconnect/simconnect.h"
#include "simlink/ids.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"

#include <mutex>

namespace apv {

void gf_writeLevers(const AiAircraft& aircraft, double spoilersHandle, double throttle1, double throttle2)
{
    if (aircraft.category == Light || simConnectDisabled)
        return;
    const double block[3] = {spoilersHandle, throttle1, throttle2};
    std::lock_guard lock(simConnectMutex);
    if (SimConnect_SetDataOnSimObject(simConnectHandle, gf_id(DataDefinitionId::AiLevers), aircraft.objectId, 0, 0,
                                      sizeof block, block) != simConnectOk) {
        gf_logWarning("SimConnect set levers fails");
        gf_simConnectRequestError();
    }
}

} // namespace apv
