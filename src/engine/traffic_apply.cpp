// Traffic records turned into updates of the acts or into new acts.
#include "engine/traffic_apply.h"

#include "engine/aircraft_info.h"
#include "engine/feed_jump.h"
#include "engine/performance.h"
#include "engine/stand_make_place.h"
#include "foundation/settings.h"
#include "parking/park_airports.h"
#include "records/engine_data.h"
#include "records/traffic_handover.h"
#include "refdata/lookups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace apv {

namespace {

constexpr double maxCreatableFloorFeet = 10000;
constexpr double airportElevationMargin = 120;
constexpr double noAirportElevation = -1000;
constexpr double speedJumpFactor = 10;
constexpr double slowKnots = 5;
constexpr double fastKnots = 80;
constexpr double airRepeatMinKnots = 120;
constexpr double airRepeatTrackDegrees = 1;
constexpr double airRepeatNm = 0.2429805615550756; // 450 m
constexpr double groundRepeatMaxKnots = 30;
constexpr double groundRepeatTrackDegrees = 2;
constexpr double groundRepeatNm = 0.010799136069114472; // 20 m
constexpr double repeatCapSeconds = 15;

// |a - b| of two tracks in degrees, across north.
double lf_trackDifference(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

bool lf_speedJump(double gsL, double gsR)
{
    return (gsL > slowKnots && gsR >= speedJumpFactor * gsL) || (gsR > slowKnots && gsL >= speedJumpFactor * gsR) ||
           (gsL <= slowKnots && gsR >= fastKnots) || (gsR <= slowKnots && gsL >= fastKnots);
}

// A report that only repeats where the act already is: too little time to
// have flown 450 m, or rolled 20 m, on the same track.
bool lf_repeatedPosition(const TrackPoint& last, const TrackPoint& r, double dt)
{
    const double gs = r.groundSpeed;
    if (r.airborne) {
        if (gs <= airRepeatMinKnots || lf_trackDifference(r.track, last.track) > airRepeatTrackDegrees)
            return false;
        const double limit = gs == 0 ? repeatCapSeconds : airRepeatNm * 3600 / gs;
        return dt <= limit;
    }
    if (gs > groundRepeatMaxKnots || lf_trackDifference(r.track, last.track) > groundRepeatTrackDegrees)
        return false;
    const double limit = gs == 0 ? repeatCapSeconds : std::min(groundRepeatNm * 3600 / gs, repeatCapSeconds);
    return dt <= limit;
}

bool lf_refused(const Act& act, const LiveRecord& record)
{
    const double dt = record.timestamp - act.lastRecordTime;
    if (record.timestamp == act.lastRecordTime || dt <= 1)
        return true;
    const TrackPoint& last = act.track.back();
    // Against the last accepted point only while it is recent: after a gap in
    // coverage (130 kt on final, then 0 kt at the gate) every later report
    // would be refused and the act would hold until removed.
    if (dt <= speedJumpWindowSeconds && lf_speedJump(last.groundSpeed, record.point.groundSpeed))
        return true;
    return act.extrapolationCount <= 0 && lf_repeatedPosition(last, record.point, dt);
}

// The traffic reader asks too, while the simulator link may change it.
double lf_parkAirportElevation()
{
    std::lock_guard lock(parkAirportsMutex);
    return parkAirport.code.empty() ? noAirportElevation : parkAirport.alt;
}

} // namespace

bool gf_categoryEnabled(int category)
{
    switch (category) {
    case Buzjets:
    case Large:
    case Heavy: return true;
    case Light: return lightAircraftPar.value;
    case Rotorcraft: return helicoptersPar.value;
    case HighPerf: return highPerfAircraftPar.value;
    default: return false;
    }
}

void gf_setCategoryRates(AircraftInfo& info, int category)
{
    info.category = category;
    info.defaultTurnRate = gf_byCategory(turnRateByCategory, category);
    info.turnRate = info.defaultTurnRate;
    info.maxAltitudeRate = gf_byCategory(maxAltitudeRateByCategory, category);
    info.pushBackSpeed = gf_byCategory(pushBackSpeedByCategory, category);
}

TrafficRecordSink& gf_trafficRecordSink()
{
    static TrafficRecordSink sink;
    return sink;
}

bool lf_isCreatableAltitude(const LiveRecord& record)
{
    const double altitude = record.point.altitude;
    if (altitude >= maxCreatableFloorFeet || altitude <= 0)
        return true;
    return std::fabs(altitude - lf_parkAirportElevation()) > airportElevationMargin;
}

bool lf_updateActFromRecord(Act& act, LiveRecord& record)
{
    if (act.hexId != record.hexId)
        return false;
    if (act.simState == SimState::Recreating || act.simState == SimState::Removing)
        return true;
    if (!act.track.empty() && lf_refused(act, record))
        return true;
    if (act.simState == SimState::NotCreated && !lf_isCreatableAltitude(record))
        return true;
    if (gf_isFeedJump(act, record)) {
        gf_startAnew(act, record);
        return true;
    }
    if (act.updateIdentity(record)) {
        act.lastRecordTime = record.timestamp;
        act.addPositionReport(record.point);
        gf_makePlaceAhead(act);
    }
    return true;
}

void lf_createAct(LiveRecord& record)
{
    const int c = gf_aircraftCategory(record.type);
    if (!gf_categoryEnabled(c) || !lf_isCreatableAltitude(record))
        return;
    record.callsign1 = record.callsign;
    record.callsign2.clear();
    record.coupledLookedUp = false;
    AircraftInfo info = gf_makeAircraftInfo(record);
    info.hexId = record.hexId;
    gf_setCategoryRates(info, c);
    acts.emplace_back(std::move(info), record.point, record.timestamp);
}

void lf_createActWithType(LiveRecord& record)
{
    if (record.type.empty())
        record.type = gf_regType(record.registration);
    if (gf_isValidType(record.type)) {
        lf_createAct(record);
        return;
    }
    std::string type = gf_regType(record.registration);
    if (type.empty())
        return;
    record.type = std::move(type);
    lf_createAct(record);
}

void lf_applyTrafficRecord(LiveRecord& record)
{
    if (const TrafficRecordSink& sink = gf_trafficRecordSink()) {
        sink(record);
        return;
    }
    for (Act& act : acts)
        if (lf_updateActFromRecord(act, record))
            return;
    if (!record.callsign.empty()) {
        const bool twin = std::any_of(acts.begin(), acts.end(), [&](const Act& a) {
            return a.callsign == record.callsign && a.type == record.type;
        });
        if (twin)
            return;
    }
    lf_createActWithType(record);
}

void gf_applyWaitingTraffic()
{
    // Applying a record may take simConnectMutex or simResultsMutex (and the
    // window's text locks); trafficBatchMutex is never held with another
    // lock, so the records leave the slot first and are applied outside it.
    std::array<LiveRecord, maxRecordsPerTick> taken;
    const std::size_t count = gf_takeWaitingTraffic(taken);
    for (std::size_t i = 0; i < count; ++i)
        lf_applyTrafficRecord(taken[i]);
}

} // namespace apv
