#include "shell/status_line.h"
#include "simlink/ai_objects.h"
#include "simlink/ids.h"
#include "simlink/link_internal.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simlink/user_position.h"

#include <fmt/format.h>

namespace apv {

void lf_sendQueuedCommands()
{
    const SimConnectHandle h = simConnectHandle;
    // The frame's calls go out in one write at the end instead of one each.
    // The batch is made first so that its write comes after the lock's end:
    // the engine never waits for the socket.
    const SimConnectCallBatch batch(h);
    std::unique_lock lock(simConnectMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return; // the engine holds it: everything waits for the next frame
    if (gf_dropQueuesWhileDisabled())
        return;
    const std::uint32_t user = userObjectId;
    for (PositionUpdate& u : *positionBufferToSend)
        if (u.objectId > user)
            SimConnect_SetDataOnSimObject(h, gf_id(DataDefinitionId::AiPose), u.objectId, 0, 0, sizeof(AiPose),
                                          &u.pose);
    positionBufferToSend->clear();

    const std::uint32_t group = gf_id(GroupId::AiEvents);
    for (const ClientEvent& e : clientEventQueue) {
        // Flaps move only while the object is out of AI control.
        const bool flaps = e.eventId == gf_id(EventId::FlapsSet);
        if (flaps)
            SimConnect_AIReleaseControl(h, e.objectId, gf_id(RequestId::AiReleaseControl));
        if (SimConnect_TransmitClientEvent(h, e.objectId, e.eventId, e.data, group, 0) != simConnectOk)
            gf_showMessage(fmt::format("SimConnect TransmitClientEvent: {} fails", e.eventId));
        else if (flaps)
            SimConnect_AIReleaseControl(h, e.objectId, gf_id(RequestId::AiReleaseControl));
    }
    clientEventQueue.clear();

    for (const CreationRequest& c : createQueue)
        lf_createAiAircraft(c);
    createQueue.clear();

    for (std::uint32_t id : removeQueue)
        lf_removeAiObject(id);
    removeQueue.clear();
}

} // namespace apv
