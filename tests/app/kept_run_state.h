#pragma once
// The run's flags, counters and hooks as a test found them, put back when the
// object goes: the requests the window raises for the main loop, the range
// in use, the exit flags, the main loop's own marks and the sleeps and entries
// tests put in place of the real ones. A fixture member, so the next test in
// the same process starts from what a fresh program has.
#include "app/commands.h"
#include "app/lifecycle_sleep.h"
#include "app/main_loop.h"
#include "app/request_flags.h"
#include "app/run_thread.h"
#include "app/startup.h"
#include "app/window_proc.h"
#include "foundation/time_source.h"
#include "foundation/week_slot.h"
#include "liveries/livery_state.h"
#include "livetraffic/rt_client.h"
#include "livetraffic/traffic_client.h"
#include "parking/park_airports.h"
#include "parking/static_parking.h"
#include "shell/exit_request.h"
#include "shell/run_state.h"
#include "shell/window_values.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simlink/user_aircraft.h"
#include "support/kept_global.h"
#include "support/kept_user_position_copy.h"

namespace apv::test {

// What a run, a time shift or a restart's reset leave in the two readers'
// clients.
struct KeptClients {
    Kept<std::string> trafficGuid_{trafficClient.guid};
    Kept<std::string> weatherGuid_{weatherClient.guid};
    Kept<std::atomic<std::int32_t>> trafficOffset_{trafficClient.toffset};
    Kept<std::atomic<std::int32_t>> weatherOffset_{weatherClient.toffset};
    Kept<std::atomic<bool>> trafficStop_{trafficClient.stopRequested};
    Kept<std::atomic<bool>> weatherStop_{weatherClient.stopRequested};
    Kept<std::atomic<bool>> collectIds_{trafficClient.collectIds};
    Kept<bool> trafficShown_{trafficClient.trafficShown};
    Kept<QueryBox> liveBox_{trafficClient.liveBox};
    Kept<LatLon> position_{trafficClient.position};
    Kept<LatLon> boxCentre_{trafficClient.boxCentre};
    Kept<double> boxRange_{trafficClient.boxRangeNm};
};

struct KeptRunState {
    // The window's requests to the main loop.
    Kept<std::atomic<bool>> reRead_{reReadRequested};
    Kept<std::atomic<bool>> flushStatic_{flushStaticRequested};
    Kept<std::atomic<bool>> blockList_{blockListChanged};
    Kept<std::atomic<bool>> callsignLookup_{callsignLookupRequested};
    Kept<std::atomic<bool>> depth_{matchingDepthRaised};
    Kept<std::atomic<bool>> recompute_{parkingRecomputeRequested};
    Kept<std::atomic<bool>> trafficOnly_{parkTrafficOnlyChanged};
    Kept<std::atomic<bool>> trim_{trimToMaxLiveRequested};
    Kept<std::atomic<bool>> navLights_{navLightsChangeRequested};
    Kept<std::atomic<bool>> timeShiftRemoval_{timeShiftRemovalRequested};
    Kept<std::atomic<bool>> runRemoval_{runAircraftRemovalRequested};
    Kept<std::atomic<bool>> autoRange_{autoRangeRequested};
    Kept<std::atomic<bool>> apfChanged_{apfParametersChanged};
    // The range in use and the values the window keeps for the run.
    Kept<std::atomic<double>> rangeNm_{rangeNm};
    Kept<std::atomic<int>> rangeMeters_{rangeMeters};
    Kept<std::atomic<bool>> atAirport_{autoRangeAtAirport};
    Kept<std::atomic<int>> maxLiveAtStart_{maxLiveAtStart};
    Kept<std::atomic<int>> savedLateralRange_{savedLateralRange};
    Kept<std::atomic<int>> flightSeconds_{flightSeconds};
    Kept<std::atomic<std::int64_t>> lastSimTime_{lastSimTimeSeconds};
    Kept<std::atomic<std::int64_t>> simTime_{simTimeSeconds};
    Kept<std::atomic<bool>> timeShiftActive_{timeShiftActive};
    Kept<std::atomic<bool>> professional_{rtProfessional};
    Kept<std::atomic<hh>> currentHh_{currentHh};
    Kept<std::atomic<int>> simRequestErrors_{simRequestErrors};
    KeptUserPositionCopy userPositionCopy_;
    KeptClients clients_;
    // The exit and the run's life.
    Kept<std::atomic<bool>> exitRequested_{exitRequested};
    Kept<std::atomic<bool>> userClosed_{userClosed};
    Kept<std::atomic<ExitReason>> exitReason_{exitReason};
    Kept<bool> restartPending_{restartPending};
    Kept<std::atomic<bool>> flightRunning_{flightRunning};
    Kept<std::atomic<bool>> secondTick_{simSecondTick};
    Kept<std::atomic<bool>> readerError_{readerError};
    Kept<std::atomic<bool>> runEnd_{runEndRequested};
    Kept<std::atomic<bool>> waitingForSimulator_{waitingForSimulator};
    Kept<std::atomic<bool>> userOnGround_{userOnGround};
    Kept<std::atomic<bool>> liveryIndexesBuilt_{liveryIndexesBuilt};
    Kept<bool> dbaseRead_{dbaseRead};
    Kept<std::atomic<bool>> apfLoaded_{apfLoaded};
    Kept<std::atomic<bool>> parkingBusy_{staticParkingBusy};
    Kept<std::list<ParkAirport>> parkAirports_{parkAirports};
    Kept<Airport> parkAirport_{parkAirport};
    Kept<std::string> reservedStand_{reservedStand};
    // The main loop's marks.
    Kept<bool> idleLogged_{idleLogged};
    Kept<int> idleCountdown_{idleCountdown};
    Kept<bool> recomputePhase_{parkingRecomputePhase};
    // What tests put in place of the real sleep, start-up and exit.
    Kept<decltype(lifecycleSleep)> sleep_{lifecycleSleep};
    Kept<StartUpEntry> startUpEntry_{startUpEntry};
    Kept<ExitRequester> exitRequester_{exitRequester};
};

} // namespace apv::test
