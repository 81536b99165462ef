// The parse of one live-traffic line into a LiveRecord, with every filter that
// decides whether the line becomes traffic.
#include "shell/run_state.h"
#include "shell/status_line.h"
#include "engine/sim_results_push.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "livetraffic/line_fields.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/registration_text.h"
#include "livetraffic/traffic_client.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace apv {

namespace {

using nlohmann::json;

// Kept for the life of the process: the callsign whose blocking was last reported.
std::string lastBlockedCallsign;

bool lf_isRefusedType(std::string_view type)
{
    static constexpr std::array<std::string_view, 7> refused{"GRND", "GLID", "SERV", "BALL", "PARA", "SHIP", "EMER"};
    return std::find(refused.begin(), refused.end(), type) != refused.end();
}

bool lf_isRefusedCategory(std::string_view category)
{
    return category == "B1" || category == "B2" || category == "B4" || category == "C1" || category == "C2";
}

std::string lf_nullAsEmpty(std::string_view text) { return text == "null" ? std::string() : std::string(text); }

double lf_airspeedForAltitude(double altitude)
{
    if (altitude <= 2000)
        return 180;
    if (altitude <= 5000)
        return 220;
    if (altitude <= 10000)
        return 250;
    if (altitude <= 20000)
        return 350;
    return 430;
}

void lf_readTrueHeading(const json& line, TrackPoint& point)
{
    point.trueHeadingValid = false;
    point.adsbHeading = false;
    if (gf_elementText(gf_lineElement(line, 17)) != "adsb_icao")
        return;
    const double heading = gf_elementNumberOr(gf_lineElement(line, 25), 0.0);
    if (heading > 360.0)
        throw SysErrorException(746, fmt::format("true heading:{:.2F}", heading));
    if (heading < 0.0)
        return;
    point.trueHeading = heading == 0.0 ? twoPi : heading * degToRad;
    point.trueHeadingValid = true;
    point.adsbHeading = true;
}

void lf_reportBlocked(TrafficClient& client, const LiveRecord& record, const std::string& blocked)
{
    if (client.blockReportPending) {
        client.blockReportPending = false;
        lastBlockedCallsign = blocked;
        SimResult result;
        result.kind = SimResultKind::CallsignBlocked;
        result.value = record.hexId;
        gf_pushSimResult(result);
        gf_showMessage("Reader: Live aircraft " + lastBlockedCallsign + " blocked");
    } else if (blocked != lastBlockedCallsign) {
        gf_showMessage("Reader: Live aircraft " + lastBlockedCallsign + " no longer blocked");
        client.blockReportPending = true;
        lastBlockedCallsign.clear();
    }
}

bool lf_acceptCallsign(TrafficClient& client, LiveRecord& record)
{
    record.callsign = std::string(gf_elementText(gf_lineElement(client.jsonRecord, 13)));
    if (record.callsign == "null" || record.callsign.find('@') != std::string::npos) {
        record.callsign.clear();
        return true;
    }
    if (record.callsign.rfind(towCallsignPrefix, 0) == 0 || record.callsign == "ERARMTR0" ||
        record.callsign == "AIRPORT1")
        return false;
    const std::string blocked = blockCallsignPar.value();
    if (blocked.empty() || blocked != record.callsign)
        return true;
    lf_reportBlocked(client, record, blocked);
    return false;
}

} // namespace

bool TrafficClient::readRegistration(LiveRecord& record)
{
    record.registration = gf_registrationText(gf_elementText(gf_lineElement(jsonRecord, 9)));
    if (!record.registration.empty())
        return true;
    return gf_elementText(gf_lineElement(jsonRecord, 7)) != "F";
}

bool TrafficClient::acceptCategory(const AircraftBase& base)
{
    const std::string_view category = gf_elementText(gf_lineElement(jsonRecord, 28));
    if (category.empty() || lf_isRefusedCategory(category))
        return false;
    if (base.type.empty() || base.type.size() > 4)
        return false;
    return !lf_isRefusedType(base.type);
}

bool TrafficClient::readHexId(LiveRecord& record)
{
    const std::string_view text = gf_elementText(gf_lineElement(jsonRecord, 0));
    if (text.empty())
        return false;
    record.hexId = gf_leadingHex(text);
    return record.hexId > 10000;
}

void TrafficClient::readAltitude(TrackPoint& point)
{
    const auto raw = gf_elementNumber(gf_lineElement(jsonRecord, 4));
    const double rawAltitude = raw ? *raw : gf_elementNumberOr(gf_lineElement(jsonRecord, 18), 0.0);
    if (rawAltitude <= 0) {
        point.altitude = 0;
        return;
    }
    double altitude = std::max(0.0, rawAltitude + (qnh.load() - 1013) * 30.0);
    if (altitude > 0 && altitude < 14000) {
        const double reference = airportElevationCopy().value_or(-1000.0);
        const double d = altitude - reference;
        const double gs = point.groundSpeed;
        if (d <= 0 || (d <= 45 && gs <= 120) || (d <= 90 && gs <= 80) || (d <= 120 && gs <= 43))
            altitude = 0;
    }
    if (point.groundSpeed <= 35)
        altitude = 0;
    point.altitude = altitude;
}

void TrafficClient::processLine()
{
    try {
        const json& line = jsonRecord;
        LiveRecord record;
        TrackPoint& point = record.point;

        // Every line moves the clock of the time source, also one dropped below.
        record.timestamp = gf_elementNumberOr(gf_lineElement(line, 10), 0.0);
        latestTimestamp = record.timestamp;

        if (!readRegistration(record))
            return;
        const std::string_view type = gf_elementText(gf_lineElement(line, 8));
        if (type != "0" && type != "ZZZZ")
            record.type = type;
        if (!acceptCategory(record))
            return;

        point.lat = gf_elementNumberOr(gf_lineElement(line, 1), 0.0);
        point.lon = gf_elementNumberOr(gf_lineElement(line, 2), 0.0);
        if (gf_isBadTrafficPosition(point.lat, point.lon))
            throw SysErrorException(744, fmt::format("lalo:{}", gf_latLonText({point.lat, point.lon})));
        if (gf_distanceNm(positionCopy(), {point.lat, point.lon}) > rangeNm.load())
            return;

        lf_readTrueHeading(line, point);
        if (!readHexId(record))
            return;
        point.groundSpeed = gf_elementNumberOr(gf_lineElement(line, 5), 0.0);

        readAltitude(point);
        point.airborne = point.altitude > 0;
        const ParkAirportPlace airport = lf_parkAirportPlace();
        if (point.airborne && autoRangeAtAirport.load() && lf_parkApfLoaded() &&
            point.altitude - airport.elevation > 3000)
            return;

        if (!lf_acceptCallsign(*this, record))
            return;
        // Only after the callsign is read: a record known by its callsign alone stays.
        if (record.registration.empty() && record.callsign.empty())
            return;
        if (collectIds.load())
            collect(record.callsign, record.hexId);

        if (!point.airborne && (airport.code.empty() || gf_distanceNm(airport.position, {point.lat, point.lon}) > 5.0))
            return;

        const auto track = gf_elementNumber(gf_lineElement(line, 3));
        if (!track || *track == 0.0)
            point.track = point.trueHeadingValid ? point.trueHeading * radToDeg : 0.0;
        else
            point.track = *track;
        point.verticalRate = gf_elementNumberOr(gf_lineElement(line, 15), 0.0);
        record.origin = lf_nullAsEmpty(gf_elementText(gf_lineElement(line, 11)));
        record.destination = lf_nullAsEmpty(gf_elementText(gf_lineElement(line, 12)));

        const auto angle = gf_elementNumber(gf_lineElement(line, 23));
        point.angleValid = point.airborne && angle && *angle != 0.0 && *angle != -1.0;
        if (point.angleValid)
            point.angle = -*angle * degToRad;

        const auto airspeed = gf_elementNumber(gf_lineElement(line, 20));
        point.airspeed = !airspeed || *airspeed == -1.0 ? lf_airspeedForAltitude(point.altitude) : *airspeed;
        point.stationary = false;
        liveRecords.push_back(std::move(record));
    } catch (const SysErrorException&) {
        // A bad position or heading: the line is noise, not news.
    } catch (const std::exception& e) {
        gf_log(fmt::format("exception in processLine: {}", e.what()));
    }
}

} // namespace apv
