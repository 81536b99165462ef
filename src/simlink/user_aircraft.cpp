// The answers about the user aircraft. What this file does so far is what the
// link itself needs (the object id, the position for the exception filter, the
// once-per-second tick); the title, model, jump test and stand belong here too.
#include "engine/sim_results_push.h"
#include "foundation/geodesy.h"
#include "simlink/ids.h"
#include "simlink/link_internal.h"
#include "simlink/user_position.h"

#include "app/exit_request.h"

#include <cstring>
#include <mutex>

namespace apv {

std::atomic<std::uint32_t> userObjectId{initialUserObjectId};

namespace {
std::mutex userPositionMutex;
UserPosition userPosition;
} // namespace

UserPosition gf_userPosition()
{
    std::lock_guard lock(userPositionMutex);
    return userPosition;
}

void gf_setUserPosition(const UserPosition& p)
{
    std::lock_guard lock(userPositionMutex);
    userPosition = p;
}

bool gf_atNullIsland(double latitude, double longitude)
{
    return latitude >= 0 && latitude <= nullIslandMaxLat && longitude >= 0 && longitude <= nullIslandMaxLon;
}

void lf_onSimObjectData(const SimConnectRecvSimObjectDataMsg& message)
{
    switch (static_cast<RequestId>(message.requestId)) {
    case RequestId::StaticCg: {
        double block[2];
        std::memcpy(block, &message.data, sizeof block);
        gf_pushSimResult({message.objectId, 0, 0, SimResultKind::StaticCg, block[0], block[1]});
        break;
    }
    case RequestId::UserOnGround:
        simSecondTick = true;
        break;
    case RequestId::UserPosition: {
        UserPosition p;
        std::memcpy(static_cast<void*>(&p), &message.data, sizeof p);
        if (p.altitude < 0)
            p.altitude = 0;
        gf_setUserPosition(p);
        userObjectId = message.objectId;
        break;
    }
    default:
        break;
    }
}

void lf_rememberUserStand() {}

} // namespace apv
