#pragma once
// The live-traffic service's parked traffic as entries of the static parking
// plan. Main-loop thread, after the parked-traffic query and after the live
// callsigns and ids were taken over.
#include "records/aircraft.h"
#include "records/stands.h"
#include "records/traffic_records.h"

namespace apv {

// Plans every record of trafficClient.parkedRecords in their order.
void lf_planParkedTraffic();
// Plans one record or leaves it out.
void lf_planPtRecord(const ParkedRecord& record, int wanted);
// The record is this live aircraft.
bool lf_ptIsLiveAct(const ParkedRecord& record, const Act& act);
// Decides between the record and a different parked-traffic static on the
// stand; true settles the stand for the record (the caller stops), and then
// recordLeftOut tells whether the static kept it.
bool lf_replanPtStatic(Stand& stand, const ParkedRecord& record, const AircraftInfo& info, AiAircraft& parked,
                       bool& recordLeftOut);

} // namespace apv
