// The parse of one live-traffic line into a LiveRecord, with every filter that
// decides whether the line becomes traffic.
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "livetraffic/airport_codes.h"
#include "livetraffic/line_fields.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/registration_text.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/traffic_client.h"
#include "records/sim_results_push.h"
#include "shell/run_state.h"
#include "shell/status_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace apv {

namespace {

using nlohmann::json;

// Kept for the life of the process: the callsign whose blocking was last reported.
std::string lastBlockedCallsign;

// What the service can really send. Beyond these a number is noise, and a
// line carrying one is refused with a log line naming the field.
constexpr double minAltitudeFeet = -2000;  // below any airfield (the lowest lies near -1,300 ft)
constexpr double maxAltitudeFeet = 130000; // above the reach of the transponders' altitude codes
constexpr double maxSpeedKnots = 2500;     // the fastest aircraft flew below 2,000 knots
constexpr double maxVerticalRate = 100000; // feet a minute
constexpr double maxAngleDegrees = 180;
// Time-shifted traffic is as old as the longest shift; a day more for late lines.
constexpr std::int64_t maxStampAgeSeconds = longestTimeShiftSeconds + 86400;
// A callsign longer than this is no callsign (the creation gate's bound too).
constexpr std::size_t maxCallsignLength = 8;

// An ICAO address has 24 bits.
constexpr std::uint32_t maxIcaoAddress = 0xFFFFFF;

// A line with a number no aircraft can have: logged with the field, dropped.
// A standard exception, so that a caller of readAltitude can catch it.
class LineRefused : public std::exception {
public:
    LineRefused(const char* field, std::string text) : field_(field), text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }
    const char* field() const { return field_; }

private:
    const char* field_;
    std::string text_;
};

constexpr const char* timeStampField = "time stamp";

[[noreturn]] void lf_refuse(const char* field, double value)
{
    throw LineRefused(field, fmt::format("traffic line refused, {}: {}", field, value));
}

[[noreturn]] void lf_refuseMissing(const char* field)
{
    throw LineRefused(field, fmt::format("traffic line refused, {} missing", field));
}

// An aircraft sends the same faulty field every poll: its refusal is logged
// once a run for each field.
void lf_logRefusal(TrafficClient& client, const LineRefused& refused)
{
    const std::string key = fmt::format("{}|{}", gf_elementText(gf_lineElement(client.jsonRecord, 0)), refused.field());
    if (client.refusalsLogged.insert(key).second)
        gf_log(refused.what());
}

// A number of the line within its bounds; none when the element is no number.
std::optional<double> lf_boundedNumber(const json& line, std::size_t index, const char* field, double low,
                                       double high)
{
    const std::optional<double> v = gf_elementNumber(gf_lineElement(line, index));
    if (v && !(*v >= low && *v <= high))
        lf_refuse(field, *v);
    return v;
}

// The service puts its provider code in front of the source ("X_adsb_icao",
// "T_adsb_icao"); the bare form counts too.
bool lf_isAdsbIcaoSource(std::string_view source)
{
    constexpr std::string_view adsbIcao = "adsb_icao";
    if (source == adsbIcao)
        return true;
    if (source.size() < adsbIcao.size() + 2 || !source.ends_with(adsbIcao))
        return false;
    const std::string_view provider = source.substr(0, source.size() - adsbIcao.size() - 1);
    if (source[provider.size()] != '_')
        return false;
    return std::all_of(provider.begin(), provider.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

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
    if (!lf_isAdsbIcaoSource(gf_elementText(gf_lineElement(line, 17))))
        return;
    // Not a number is no heading, never 0 (which would stand for north).
    const std::optional<double> given = gf_elementNumber(gf_lineElement(line, 25));
    if (!given)
        return;
    const double heading = *given;
    if (!(heading <= 360.0))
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
    // Nothing that long or with control characters goes into a record or the log.
    if (record.callsign.size() > maxCallsignLength || !gf_isCleanText(record.callsign)) {
        record.callsign.clear();
        return true;
    }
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
    // An ICAO address has 24 bits; a larger id would pass for no aircraft.
    if (record.hexId > maxIcaoAddress)
        throw LineRefused("hex id", fmt::format("traffic line refused, hex id: {}", text));
    return record.hexId > 10000;
}

void TrafficClient::readAltitude(TrackPoint& point)
{
    std::optional<double> raw =
        lf_boundedNumber(jsonRecord, 4, "altitude", minAltitudeFeet, maxAltitudeFeet);
    if (!raw)
        raw = lf_boundedNumber(jsonRecord, 18, "altitude", minAltitudeFeet, maxAltitudeFeet);
    // No altitude at all says nothing about the height, except of an aircraft
    // slow enough to be on the ground whatever its altitude (the last rule).
    if (!raw && point.groundSpeed > 35)
        lf_refuseMissing("altitude");
    const double rawAltitude = raw.value_or(0.0);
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

        // Every line moves the clock of the time source, also one dropped below;
        // a stamp no clock can have never does.
        const std::optional<double> stamp = gf_elementNumber(gf_lineElement(line, 10));
        ++answerLines;
        if (!stamp)
            lf_refuseMissing(timeStampField);
        if (!gf_isPlausibleTime(*stamp, rtNow(), maxStampAgeSeconds)) {
            ++answerStampRefusals;
            lf_refuse(timeStampField, *stamp);
        }
        record.timestamp = *stamp;
        latestTimestamp = record.timestamp;

        if (!readRegistration(record))
            return;
        const std::string_view type = gf_elementText(gf_lineElement(line, 8));
        if (type != "0" && type != "ZZZZ" && gf_isCleanText(type))
            record.type = type;
        if (!acceptCategory(record))
            return;

        // A position that is no number is no position (not 0).
        const std::optional<double> lat = gf_elementNumber(gf_lineElement(line, 1));
        const std::optional<double> lon = gf_elementNumber(gf_lineElement(line, 2));
        point.lat = lat.value_or(0.0);
        point.lon = lon.value_or(0.0);
        if (!lat || !lon || gf_isBadTrafficPosition(point.lat, point.lon))
            throw SysErrorException(744, fmt::format("lalo:{}", gf_latLonText({point.lat, point.lon})));
        if (gf_distanceNm(positionCopy(), {point.lat, point.lon}) > rangeNm.load())
            return;

        lf_readTrueHeading(line, point);
        if (!readHexId(record))
            return;
        // The ground rules read the speed: a line without one cannot be placed.
        const std::optional<double> gs = lf_boundedNumber(line, 5, "ground speed", 0, maxSpeedKnots);
        if (!gs)
            lf_refuseMissing("ground speed");
        point.groundSpeed = *gs;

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

        const auto track = lf_boundedNumber(line, 3, "track", 0, 360);
        if (!track || *track == 0.0)
            point.track = point.trueHeadingValid ? point.trueHeading * radToDeg : 0.0;
        else
            point.track = *track;
        point.verticalRate =
            lf_boundedNumber(line, 15, "vertical rate", -maxVerticalRate, maxVerticalRate).value_or(0.0);
        // The service names airports by IATA code; flight plans and stand files by ICAO code.
        record.origin = gf_icaoForServiceCode(lf_nullAsEmpty(gf_elementText(gf_lineElement(line, 11))));
        record.destination = gf_icaoForServiceCode(lf_nullAsEmpty(gf_elementText(gf_lineElement(line, 12))));

        const auto angle = lf_boundedNumber(line, 23, "angle", -maxAngleDegrees, maxAngleDegrees);
        point.angleValid = point.airborne && angle && *angle != 0.0 && *angle != -1.0;
        if (point.angleValid)
            point.angle = -*angle * degToRad;

        const auto airspeed = gf_elementNumber(gf_lineElement(line, 20));
        if (airspeed && *airspeed != -1.0 && !(*airspeed >= 0 && *airspeed <= maxSpeedKnots))
            lf_refuse("airspeed", *airspeed);
        point.airspeed = !airspeed || *airspeed == -1.0 ? lf_airspeedForAltitude(point.altitude) : *airspeed;
        point.stationary = false;
        liveRecords.push_back(std::move(record));
    } catch (const LineRefused& refused) {
        lf_logRefusal(*this, refused);
    } catch (const SysErrorException&) {
        // A bad position or heading: the line is noise, not news.
    } catch (const std::exception& e) {
        gf_log(fmt::format("exception in processLine: {}", e.what()));
    }
}

void TrafficClient::startAnswer()
{
    answerLines = 0;
    answerStampRefusals = 0;
}

void TrafficClient::endAnswer()
{
    // Every stamp outside the window: the machine's clock is off, not the
    // service's lines, and no traffic comes until it is set right.
    if (answerLines == 0 || answerStampRefusals < answerLines || clockWarned)
        return;
    clockWarned = true;
    const char* text = "Reader: no traffic, every time stamp lies outside the accepted window: the machine's clock and "
                       "the service's time disagree";
    // Logged also when an error holds the message band.
    gf_logWarning(text);
    gf_showMessage(text, false);
}

} // namespace apv
