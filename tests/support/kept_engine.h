#pragma once
// The engine's collections and queues as a test found them, put back when the
// object goes: a fixture member for tests that fill acts, stands or the
// queues, so the next test in the same process starts from the empty engine a
// fresh program has.
#include "engine/callsign_search.h"
#include "engine/parked_limits.h"
#include "engine/traffic_apply.h"
#include "engine/user_collisions.h"
#include "livetraffic/qnh.h"
#include "parking/learning.h"
#include "parking/park_airports.h"
#include "parking/parking_plan.h"
#include "parking/stand_updates.h"
#include "parking/static_running_number.h"
#include "records/engine_data.h"
#include "records/engine_ticks.h"
#include "records/stands.h"
#include "records/traffic_handover.h"
#include "simlink/link_thread.h"
#include "simlink/livery_reports.h"
#include "simlink/queues.h"
#include "simlink/user_aircraft.h"
#include "support/kept_global.h"
#include "support/kept_main_window.h"
#include "support/kept_user_position_copy.h"

#include <gtest/gtest.h>

namespace apv::test {

struct KeptEngine {
    Kept<std::vector<Act>> acts_{acts};
    Kept<std::vector<AiAircraft>> statics_{statics};
    Kept<std::vector<std::uint32_t>> awaiting_{actsAwaitingCreation};
    Kept<std::deque<CreationRequest>> liveRequests_{liveCreationRequests};
    Kept<std::deque<CreationRequest>> staticRequests_{staticCreationRequests};
    Kept<std::deque<std::uint32_t>> toRemove_{objectIdsToRemove};
    Kept<std::vector<SimResult>> newObjects_{newObjectQueue};
    Kept<std::vector<std::string>> ghosts_{removedGhostCallsigns};
    Kept<std::list<std::uint32_t>> identityChecks_{identityCheckQueue};
    Kept<std::unordered_map<std::uint32_t, std::string_view>> liveries_{hexIdLiveries};
    Kept<std::map<std::string, int>> unmatched_{unmatchedTypes};
    Kept<std::vector<LiveStayer>> stayers_{liveStayers};
    Kept<std::vector<ParkingPlanEntry>> plan_{parkingPlan};
    Kept<std::vector<RecentLearning>> learning_{recentLearning};
    Kept<std::vector<Stand>> stands_{stands};
    Kept<ApfInfo> apfInfo_{parkApfInfo};
    Kept<std::vector<LiveRecord>> trafficBatch_{trafficBatch};
    Kept<bool> batchWanted_{trafficBatchWanted};
    Kept<TrafficRecordSink> recordSink_{gf_trafficRecordSink()};
    Kept<std::vector<SimResult>> simResults_{simResults};
    Kept<std::array<std::vector<PositionUpdate>, 2>> positions_{positionBuffers};
    Kept<std::vector<PositionUpdate>*> toFill_{positionBufferToFill};
    Kept<std::vector<PositionUpdate>*> toSend_{positionBufferToSend};
    Kept<std::vector<CreationRequest>> createQueue_{createQueue};
    Kept<std::vector<std::uint32_t>> removeQueue_{removeQueue};
    Kept<std::vector<ClientEvent>> clientEvents_{clientEventQueue};
    Kept<std::atomic<bool>> simDisabled_{simConnectDisabled};
    // A failing lever write counts towards the link's switch-off.
    Kept<std::atomic<int>> requestErrors_{simRequestErrors};
    Kept<decltype(simLinkExit)> linkExit_{simLinkExit};
    Kept<std::vector<std::string>> notCreatedTitles_{notCreatedTitles};
    Kept<std::list<std::string>> notCreatedLiveries_{notCreatedLiveries};
    Kept<Airport> parkAirport_{parkAirport};
    Kept<std::atomic<bool>> apfLoaded_{apfLoaded};
    Kept<std::string> reservedStand_{reservedStand};
    Kept<std::int32_t> standUpdates_{standUpdates};
    Kept<std::uint32_t> staticRunningNumber_{staticRunningNumber};
    Kept<std::atomic<bool>> userOnGround_{userOnGround};
    Kept<LatLon> lastUserStaticCheck_{lastUserStaticCheckPosition};
    KeptUserPositionCopy userPositionCopy_;
    KeptMainWindow mainWindow_; // the parking maximum and the counts the engine shows
    Kept<std::atomic<int>> ticks_{engineTicks};
    Kept<std::atomic<std::int32_t>> qnh_{currentQnh};
    Kept<std::uint32_t> searchObjectId_{callsignSearchObjectId};
};

// For a test without a fixture of its own.
class KeepsEngine : public ::testing::Test {
private:
    KeptEngine kept_;
};

} // namespace apv::test
