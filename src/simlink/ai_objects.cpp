/*
 * Follows each aircraft creation from the request until the simulator accepts or refuses it.
 * lf_createAiAircraft sends the call and files an entry in pendingCreations, while the dispatch
 * puts newly announced object ids into addedObjectIds. lf_onAiInRange joins the two by callsign,
 * since the announcement carries no hex id, and pushes a created result. A refusal comes back
 * through lf_onCreateFailed, which finds the entry by send id instead. Objects in range that are
 * not newly added only yield ground data.
 */
#include "simlink/ai_objects.h"

#include "foundation/log.h"
#include "foundation/time.h"
#include "records/sim_results_push.h"
#include "simlink/ids.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simlink/user_position.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace apv {

std::vector<PendingCreation> pendingCreations;
std::vector<std::uint32_t> addedObjectIds;

namespace {

// The block of definition AiGroundInfo: 56 bytes.
struct AiGroundInfo {
    // The field order has to follow the AiGroundInfo entries in lf_defineSimConnectData, because
    // the block is copied in as raw bytes.
    double altitudeAboveGround;
    double groundAltitude;
    std::int64_t onGround;
    char atcId[32];
};
static_assert(sizeof(AiGroundInfo) == 56);

// Removes in constant time by moving the last element into the gap, so the order is not kept:
// taking 7 out of {7, 8, 9} leaves {9, 8}. The iterator must point at an element, not at end().
template <class T>
void lf_swapRemove(std::vector<T>& v, typename std::vector<T>::iterator it)
{
    // Skipped for the last element, which would otherwise be moved onto itself.
    if (it != v.end() - 1)
        *it = std::move(v.back());
    v.pop_back();
}

} // namespace

namespace {

// The engine drops the record whose creation failed, so it holds no slot.
void lf_pushCreateFailed(std::uint32_t hexId)
{
    if (hexId != 0)
        gf_pushSimResult({0, hexId, 0, SimResultKind::CreateFailed, 0, 0});
}

} // namespace

void lf_createAiAircraft(const CreationRequest& request)
{
    const std::string title(request.title);
    if (request.hexId == 0) {
        // Hex id 0 marks an object as not ours: it could never be recognised.
        gf_logWarning(fmt::format("creation without hex id not sent, liv: \"{}\", callsign: {}", title,
                                  request.callsign));
        return;
    }
    const SimConnectHandle h = simConnectHandle;
    if (SimConnect_AICreateNonATCAircraft(h, title.c_str(), request.callsign.c_str(), request.initPosition,
                                          gf_id(RequestId::AiCreate)) != simConnectOk) {
        gf_log(fmt::format("! Simcon call to create ac in sim failed, hexid:{}, liv: \"{}\", callsign: {}",
                           request.hexId, title, request.callsign));
        lf_pushCreateFailed(request.hexId);
        gf_simConnectRequestError();
        return;
    }
    // Asked directly after the create call, as another call on this handle would change the
    // answer. If it fails, the id stays 0 and the entry can still be found by callsign.
    std::uint32_t sendId = 0;
    if (SimConnect_GetLastSentPacketID(h, &sendId) != simConnectOk)
        gf_logWarning("GetLastSentPacketID");
    pendingCreations.push_back({sendId, request.hexId, request.callsign});
}

void lf_removeAiObject(std::uint32_t objectId)
{
    // Ids up to userObjectId are refused, so the user's own aircraft cannot be removed through
    // here.
    if (objectId <= userObjectId) {
        gf_log(fmt::format("{}!Simconnect call to remove AI ac with objectId {}", gf_timeOfDayText(), objectId));
        return;
    }
    if (SimConnect_AIRemoveObject(simConnectHandle, objectId, gf_id(RequestId::AiRemove)) != simConnectOk) {
        gf_log(fmt::format("{}!Simconnect call to remove AI ac from sim failed, id {}?", gf_timeOfDayText(), objectId));
        gf_simConnectRequestError();
    }
}

void lf_onCreateFailed(std::uint32_t sendId)
{
    auto it = std::find_if(pendingCreations.begin(), pendingCreations.end(),
                           [sendId](const PendingCreation& p) { return p.sendId == sendId; });
    if (it == pendingCreations.end())
        return;
    // Copied out first, because the erase invalidates the iterator.
    const std::uint32_t hexId = it->hexId;
    pendingCreations.erase(it);
    lf_pushCreateFailed(hexId);
}

std::vector<PendingCreation>::iterator lf_findPendingCreation(std::vector<PendingCreation>& pending,
                                                             std::string_view callsign)
{
    return std::find_if(pending.begin(), pending.end(),
                        [callsign](const PendingCreation& p) { return p.callsign == callsign; });
}

std::string lf_notCreatedByUsText(std::uint32_t objectId, std::string_view atcId)
{
    return fmt::format("just created, but not by {}, oid: {}, callsign \"{}\" unknown", "APVA", objectId, atcId);
}

void lf_freezeAndReleaseAi(std::uint32_t objectId)
{
    // The lock covers both the direct call and the queue. The three freeze events, each with value
    // 1, are only queued here and go out later.
    std::lock_guard lock(simConnectMutex);
    SimConnect_AIReleaseControl(simConnectHandle, objectId, gf_id(RequestId::AiReleaseControl));
    for (EventId id : {EventId::FreezeLatitudeLongitudeSet, EventId::FreezeAltitudeSet, EventId::FreezeAttitudeSet})
        clientEventQueue.push_back({objectId, gf_id(id), 1});
}

void lf_onAiInRange(const SimConnectRecvSimObjectDataMsg& message)
{
    if (message.requestId != gf_id(RequestId::AiInRange))
        return;
    const std::uint32_t objectId = message.objectId;
    if (objectId <= userObjectId)
        return;
    AiGroundInfo block{};
    std::memcpy(&block, &message.data, sizeof block);
    // An id that fills all 32 bytes would have no terminator.
    block.atcId[sizeof block.atcId - 1] = '\0';
    const std::string atcId(block.atcId);

    if (auto added = std::find(addedObjectIds.begin(), addedObjectIds.end(), objectId);
        added != addedObjectIds.end()) {
        // Taken off the list on the first answer, whoever created the object, so later answers for
        // it go on to the ground data below.
        lf_swapRemove(addedObjectIds, added);
        std::uint32_t hexId = 0;
        if (!atcId.empty()) {
            if (auto p = lf_findPendingCreation(pendingCreations, atcId); p != pendingCreations.end()) {
                hexId = p->hexId;
                lf_swapRemove(pendingCreations, p);
            }
        }
        // Still 0 when the ATC id is empty or matches no pending callsign. A pending entry cannot
        // hold 0 itself, because lf_createAiAircraft turns such requests away.
        if (hexId == 0) {
            gf_logWarning(lf_notCreatedByUsText(objectId, atcId));
            return;
        }
        lf_freezeAndReleaseAi(objectId);
        const bool isStatic = hexId <= maxStaticHexId;
        // A static aircraft is reported with height 0.0, a live one with the height just measured.
        gf_pushSimResult({objectId, hexId, 0,
                          isStatic ? SimResultKind::StaticCreated : SimResultKind::LiveCreated, 0,
                          isStatic ? 0.0 : block.altitudeAboveGround});
        return;
    }
    // Heights are in feet: 2500.0 still passes, 2500.1 does not. Aircraft without an ATC id, or
    // with one ending in an asterisk, are left out.
    if (block.altitudeAboveGround <= 2500.0 && !atcId.empty() && atcId.back() != '*') {
        std::lock_guard lock(simResultsMutex);
        simResults.push_back({objectId, static_cast<std::uint32_t>(block.onGround & 0xFFFFFFFF), 0,
                              SimResultKind::AiGroundData, block.groundAltitude, block.altitudeAboveGround});
    }
}

} // namespace apv
