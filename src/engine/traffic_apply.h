#pragma once
// One traffic record applied to the live aircraft: an update of the act with
// the same hex id, ignored, or a new act. Main-loop thread (from the tick), or
// the traffic reader while it applies the start-up history before the main
// loop ticks.
#include "records/aircraft.h"
#include "records/traffic_records.h"

#include <functional>

namespace apv {

// Reports less than this apart (seconds) with a jump in ground speed (ten
// times, or between 5 and 80 kt) are taken for a glitch of the feed. After a
// longer gap in coverage the speed may well have changed that much.
inline constexpr double speedJumpWindowSeconds = 15;

void lf_applyTrafficRecord(LiveRecord& record);
// The tick's share of the hand-over slot: takes up to two records from its
// back, then applies them with the slot's mutex released.
void gf_applyWaitingTraffic();
// The act's test and update; true ends the search over the acts.
bool lf_updateActFromRecord(Act& act, LiveRecord& record);
// The type from the registration when the record has none, then lf_createAct.
void lf_createActWithType(LiveRecord& record);
// A new act at the back of acts when its category is enabled and its altitude creatable.
void lf_createAct(LiveRecord& record);
// At 10000 ft or more, at 0 or less, or more than 120 ft from the park
// airport's elevation (-1000 ft without a park airport).
bool lf_isCreatableAltitude(const LiveRecord& record);

// Buzjets, Large and Heavy always; Light, Rotorcraft and HighPerf by their settings.
bool gf_categoryEnabled(int category);
// The category and its turn rates, climb limit and push-back speed.
void gf_setCategoryRates(AircraftInfo& info, int category);

// For the traffic reader's own tests: when set, records go here instead of to the acts.
using TrafficRecordSink = std::function<void(LiveRecord&)>;
TrafficRecordSink& gf_trafficRecordSink();

} // namespace apv
