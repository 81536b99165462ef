// What a live-traffic record changes of an act's identity: route,
// registration and callsign, and a new simulator object when they change in
// flight while GUID_CHANGES is on.
#include "engine/callsign_search.h"
#include "engine/creation_gate.h"
#include "engine/ghost_callsign.h"
#include "engine/removals.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "records/aircraft.h"
#include "records/engine_data.h"

namespace apv {

bool Act::updateIdentity(const LiveRecord& record)
{
    if (takeOffRollStarted || approachMode)
        return true;
    if (simState == SimState::NotCreated) {
        takeRoute(record);
        if (registration.empty())
            registration = record.registration;
        if (callsign.empty() && !record.callsign.empty())
            callsign = record.callsign;
        return true;
    }
    if (simState != SimState::InSim || phase == ActPhase::PushBack || phase == ActPhase::PushBackDone)
        return true;

    const bool routeKept = routeChanged(record);
    if (!record.callsign.empty() && record.callsign != callsign && record.callsign != registration) {
        callsign = record.callsign;
        callsign1 = record.callsign;
        callsign2.clear();
        if (!gf_isGhostCallsign(callsign)) {
            lf_removeGhostOf(callsign);
        } else if (lf_hasLiveOriginal(callsign)) {
            // It has become the ghost of a live aircraft: it goes, and nothing
            // below may give it a new object.
            lf_removeGhost(*this, callsign.substr(0, callsign.size() - 1));
            return false;
        }
    } else if (routeKept) {
        return true;
    }
    if (!guidChangesPar.value)
        return true;
    if (logPar.value)
        gf_logIndented(longDisplayText());
    const std::uint32_t oldObjectId = objectId;
    recreateForLiveryChange();
    headingBeforeRecreate = pose.heading;
    // The window's search pointed at the object that goes: the box names the
    // act's (new) callsign.
    gf_forgetSearchedObject(objectId, callsign);
    objectIdsToRemove.push_back(oldObjectId);
    return false;
}

} // namespace apv
