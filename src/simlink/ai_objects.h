#pragma once
// AI objects on their way into the simulator: creations sent and not yet
// recognised, and aircraft announced by the simulator and not yet seen in range.
// Both are touched only on the link thread.
#include "records/commands.h"
#include "simconnect/simconnect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace apv {

struct alignas(64) PendingCreation {
    std::uint32_t sendId = 0;
    std::uint32_t hexId = 0;
    std::string callsign;
};

extern std::vector<PendingCreation> pendingCreations;
extern std::vector<std::uint32_t> addedObjectIds;

// Link thread, with simConnectMutex held by the frame's drain.
void lf_createAiAircraft(const CreationRequest& request);
void lf_removeAiObject(std::uint32_t objectId);
// An exception 22 for the create call with this send id.
void lf_onCreateFailed(std::uint32_t sendId);
// One answer of the in-range request for one aircraft.
void lf_onAiInRange(const SimConnectRecvSimObjectDataMsg& message);
void lf_freezeAndReleaseAi(std::uint32_t objectId);

std::vector<PendingCreation>::iterator lf_findPendingCreation(std::vector<PendingCreation>& pending,
                                                             std::string_view callsign);
std::string lf_notCreatedByUsText(std::uint32_t objectId, std::string_view atcId);

} // namespace apv
