/*
 * Asks the service for the aircraft parked around the park airport and turns the answer into a
 * clean list of ParkedRecord. gf_fetchParkedTraffic sets parkedBox, the client method requests
 * each part of it, and every answered line travels through the member parkedLine into processLine,
 * which appends what it accepts to parkedRecords. The shaping steps then turn the half hour of
 * each sighting into an age, sort by it and drop twins. The box must be set before the fetch,
 * because processLine checks positions against it as well. Since these members are reused from
 * line to line, two fetches must not overlap.
 */
#include "livetraffic/parked_traffic.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "livetraffic/airport_codes.h"
#include "livetraffic/line_fields.h"
#include "livetraffic/parking_view.h"
#include "livetraffic/registration_text.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/rt_request.h"
#include "livetraffic/traffic_box.h"
#include "livetraffic/traffic_client.h"
#include "refdata/lookups.h"
#include "simlink/user_position.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace apv {

namespace {

using nlohmann::json;

inline constexpr double parkedHalfHeightDeg = 0.04996402877697842; // 3 nautical miles
// The same 3 nautical miles as a distance (5556 m), because a degree of longitude gets shorter
// toward the poles and a fixed number of degrees would not fit.
inline constexpr double parkedHalfWidthFeet = 18228.34647;
// The service reads the box with two decimals: what it sends may lie this far outside ours.
inline constexpr double parkedBoxMarginDeg = 0.01;
// An aircraft may stand parked for months; a seen time older than a year
// (before the time shift) is no time the service meant.
inline constexpr std::int64_t maxSeenAgeSeconds = 366 * 86400LL + longestTimeShiftSeconds;

// A line with a value that cannot be: logged with the field, dropped.
struct ParkedLineRefused {
    std::string text;
};

// Replaces four family names by one definite variant, so "B747" reaches the later validTypes test
// as "B744". Other names pass unchanged, and a type taken from a database record does not come
// through here.
std::string lf_replacedType(std::string_view type)
{
    if (type == "A380")
        return "A388";
    if (type == "B767")
        return "B763";
    if (type == "B747")
        return "B744";
    if (type == "B757")
        return "B752";
    return std::string(type);
}

std::int64_t lf_seenTime(const json& e)
{
    // Ends in processLine's general handler, which logs it and drops the line.
    if (!e.is_number())
        throw std::invalid_argument(std::string("parked time is ") + e.type_name() + ", not a number");
    // Checked as a double before any cast: a JSON integer too large for 64 bits
    // arrives as a floating value.
    const double seconds = e.is_number_float() ? std::trunc(e.get<double>())
                           : e.is_number_unsigned() ? static_cast<double>(e.get<std::uint64_t>())
                                                    : static_cast<double>(e.get<std::int64_t>());
    if (!gf_isPlausibleTime(seconds, rtNow(), maxSeenAgeSeconds))
        throw ParkedLineRefused{fmt::format("parked line refused, seen time: {}", seconds)};
    // The plausibility test has bounded the value by now, so the casts fit. Whole numbers are read
    // again from the JSON value instead of from the double, which could have rounded them.
    if (e.is_number_float())
        return static_cast<std::int64_t>(seconds);
    return e.is_number_unsigned() ? static_cast<std::int64_t>(e.get<std::uint64_t>()) : e.get<std::int64_t>();
}

// Within the box that was asked for, with the margin of its two-decimal form.
bool lf_inParkedBox(const QueryBox& box, double lat, double lon)
{
    const double m = parkedBoxMarginDeg;
    if (lat > box.top + m || lat < box.bottom - m)
        return false;
    // When the box crosses 180 degrees, left is the larger number: with left 179.95 and right
    // -179.95 both 179.97 and -179.97 are inside, so one matching side is enough there.
    if (box.left <= box.right)
        return lon >= box.left - m && lon <= box.right + m;
    // Across 180 degrees of longitude.
    return lon >= box.left - m || lon <= box.right + m;
}

// A stand name "EGLC_6" names its airport in front: a stand of another airport
// of the airports list is not one of the park airport's.
bool lf_standOfOtherAirport(const std::string& standName, const std::string& parkCode)
{
    // For park airport "EGLL" the stand "EGLC_6" is refused if the list knows EGLC. A name without
    // a prefix, a prefix the list does not know, or an unset park airport keeps the stand.
    const std::size_t cut = standName.find('_');
    if (cut == std::string::npos || cut == 0 || parkCode.empty())
        return false;
    const std::string_view prefix = std::string_view(standName).substr(0, cut);
    return prefix != parkCode && gf_isKnownAirportCode(prefix);
}

std::string lf_parkedCallsign(std::string_view text)
{
    // An unusable callsign becomes empty instead of dropping the line; processLine may then put
    // the registration in its place. The length is tested with a leading dot still on.
    if (text == "null" || text.find('@') != std::string_view::npos || text.find("00000") != std::string_view::npos ||
        text.size() > 8 || !gf_isCleanText(text))
        return {};
    if (!text.empty() && text.front() == '.')
        text.remove_prefix(1);
    return std::string(text);
}

// Business jets and the Large and Heavy categories always show, the other three follow their
// settings, and a category outside the switch stays hidden.
bool lf_categoryShown(const std::string& type)
{
    switch (gf_aircraftCategory(type)) {
    case Buzjets:
    case Large:
    case Heavy:
        return true;
    case Light:
        return lightAircraftPar.value;
    case Rotorcraft:
        return helicoptersPar.value;
    case HighPerf:
        return highPerfAircraftPar.value;
    }
    return false;
}

} // namespace

void TrafficClient::readParkedRegistration(ParkedRecord& record)
{
    record.registration = gf_registrationText(gf_elementText(gf_lineElement(parkedLine, 4)));
}

// Parses the line held in parkedLine; memberName supplies the hex id. The elements by index are 0
// latitude, 1 longitude, 2 stand, 3 type, 4 registration, 5 time seen and 6 callsign. A record is
// appended only at the very end, so an early return or an exception leaves parkedRecords
// untouched, and the handlers let the next line go on.
void TrafficClient::processLine(const std::string& memberName)
{
    try {
        const json& line = parkedLine;
        ParkedRecord record;
        record.hexId = gf_leadingHex(memberName);
        if (record.hexId <= 10000)
            return;
        // Still the half hour of the day here; gf_shapeParkedRecords turns it into an age later.
        record.halfHour = lf_halfHourOf(lf_seenTime(gf_lineElement(line, 5)));
        readParkedRegistration(record);
        const std::string_view type = gf_elementText(gf_lineElement(line, 3));
        // A type of "0" or "ZZZZ" stays empty, so such a line survives only if the database
        // supplies a type.
        if (type != "0" && type != "ZZZZ" && gf_isCleanText(type))
            record.type = lf_replacedType(type);

        // A position that is no number is no position (not 0).
        const std::optional<double> lat = gf_elementNumber(gf_lineElement(line, 0));
        const std::optional<double> lon = gf_elementNumber(gf_lineElement(line, 1));
        // The zeros merely fill the error text; the test below looks at the optionals themselves.
        record.lat = lat.value_or(0.0);
        record.lon = lon.value_or(0.0);
        if (!lat || !lon || gf_isBadTrafficPosition(record.lat, record.lon))
            throw SysErrorException(744, fmt::format("lalo:{}", gf_latLonText({record.lat, record.lon})));
        // Only aircraft at the park airport are its parked traffic.
        if (!lf_inParkedBox(parkedBox, record.lat, record.lon))
            return;

        record.callsign = lf_parkedCallsign(gf_elementText(gf_lineElement(line, 6)));

        // The first spelling of the registration that the database knows wins. Its operator code
        // goes before its airline, and its type before the line's. Only a known aircraft gets its
        // registration as a substitute callsign.
        if (!record.registration.empty()) {
            std::optional<DbaseRecord> found;
            for (const std::string& variant : gf_registrationVariants(record.registration))
                if (gf_findDbaseRecord(found, variant))
                    break;
            if (found) {
                record.airline = found->opr.empty() ? found->airline : found->opr;
                // A record without a type keeps the line's own.
                if (!found->type.empty())
                    record.type = found->type;
                if (record.callsign.empty())
                    record.callsign = record.registration;
            }
        }
        // Must follow the database lookup, which may have set or replaced the type.
        if (record.type.empty() || validTypes.count(record.type) == 0 || !lf_categoryShown(record.type))
            return;

        record.coupledLookedUp = false;
        const json& stand = gf_lineElement(line, 2);
        // is_string comes first because get_ref throws on a value of another type.
        if (!stand.is_string() || !gf_isCleanText(stand.get_ref<const std::string&>()))
            return;
        record.standName = stand.get<std::string>();
        if (lf_standOfOtherAirport(record.standName, lf_parkAirportPlace().code))
            return;

        // Keeps the reserved stand and the one the user is on free of parked aircraft. An unset
        // hook gives an empty name, which no named stand equals.
        const UserPosition user = gf_userPosition();
        if (record.standName == lf_parkReservedStand() ||
            record.standName == lf_parkUserStandName({user.latitude, user.longitude}))
            return;
        parkedRecords.push_back(std::move(record));
    } catch (const ParkedLineRefused& refused) {
        // ParkedLineRefused has no base class, so the std::exception handler below would not catch
        // it.
        gf_log(refused.text);
    } catch (const SysErrorException&) {
        // A bad position: the line is noise.
    } catch (const std::exception& e) {
        gf_log(fmt::format("exception in processLine: {}", e.what()));
    }
}

// Returns false for an empty GUID, with code untouched, and for a status other than 200, with that
// status in code. Parts lost to transport errors or empty answers are skipped and the result stays
// true.
bool TrafficClient::fetchParkedTraffic(int& code)
{
    if (guid.empty())
        return false;
    bool result = true;
    parkedResponse.clear();
    parkedRecords.clear();
    try {
        for (const QueryBox& part : gf_boxParts(parkedBox)) {
            const std::string body = gf_trafficBody(guid, part, "parkedtraffic", toffset.load());
            RtResult r = gf_rtRequest(parkedCurl, rtTrafficPath, body, parkedResponse);
            switch (r.outcome) {
            case RtOutcome::NoHandle:
                gf_logWarning("curl init error ?");
                return result;
            case RtOutcome::Transport:
                gf_logWarning(fmt::format("{} curl parkedtraffic code_pt: {}", gf_timeText(gf_systemNow()), r.error));
                continue;
            case RtOutcome::Empty:
                gf_logWarning("parkedtraffic exception: empty answer");
                continue;
            case RtOutcome::Answered:
                // Leaves only the switch, while the continue statements above move on to the next
                // box part.
                break;
            }
            if (r.status != 200) {
                code = r.status;
                return false;
            }
            // On an object without "data" this operator adds a null member instead of throwing,
            // and the empty test then looks at that.
            json& data = r.answer["data"];
            if (gf_isEmptyJson(data))
                continue;
            for (auto it = data.begin(); it != data.end(); ++it) {
                // If data is not an object, key() throws, and the handler below ends the round
                // with the records collected so far.
                const std::string name = it.key();
                parkedLine = std::move(*it);
                processLine(name);
            }
        }
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("parkedtraffic exception: {}", e.what()));
    }
    return result;
}

void lf_dropOldParked(std::vector<ParkedRecord>& records, int maxAge)
{
    // An age equal to maxAge stays: with 4, records up to two hours old are kept and an age of 5
    // goes.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [maxAge](const ParkedRecord& r) { return r.halfHour > maxAge; }),
                  records.end());
}

void lf_sortParkedByAge(std::vector<ParkedRecord>& records)
{
    // The sort is not stable, so records of equal age have no fixed order, and neither has the
    // choice between twins among them.
    std::sort(records.begin(), records.end(),
              [](const ParkedRecord& a, const ParkedRecord& b) { return a.halfHour < b.halfHour; });
}

// Keeps the first record of each stand and callsign, so the list must be sorted already for the
// youngest to win. Comparison is with kept records only: a dropped twin does not block later ones.
// Empty callsigns do not match each other.
void lf_copyUniqueParked(std::vector<ParkedRecord>& records)
{
    std::vector<ParkedRecord> kept;
    kept.reserve(records.size());
    for (ParkedRecord& r : records) {
        const bool twin = std::any_of(kept.begin(), kept.end(), [&r](const ParkedRecord& k) {
            return k.standName == r.standName || (!r.callsign.empty() && k.callsign == r.callsign);
        });
        if (!twin)
            kept.push_back(std::move(r));
    }
    records = std::move(kept);
}

void gf_shapeParkedRecords(std::vector<ParkedRecord>& records, int nowHalfHour, int maxAge, bool keepOld)
{
    for (ParkedRecord& r : records) {
        // Only the time of day is known, so ages wrap at midnight: seen in half hour 46 and now in
        // 3 gives -43, then 5. Running this twice on the same records would spoil the ages.
        r.halfHour = nowHalfHour - r.halfHour;
        if (r.halfHour < 0)
            r.halfHour += 48;
    }
    if (!keepOld)
        lf_dropOldParked(records, maxAge);
    lf_sortParkedByAge(records);
    lf_copyUniqueParked(records);
}

bool gf_fetchParkedTraffic()
{
    TrafficClient& c = trafficClient;
    c.parkedBox = gf_boxAround(lf_parkAirportPlace().position, parkedHalfHeightDeg, parkedHalfWidthFeet);
    int code = 0;
    if (c.fetchParkedTraffic(code)) {
        gf_shapeParkedRecords(c.parkedRecords, lf_halfHourNow(), maxFitPar.value, rtParkTrafficOnlyPar.value);
        return true;
    }
    switch (code) {
    case 400:
    case 403:
        // A licence without parked data must not end the run: this round has no parked traffic.
        gf_logWarning(fmt::format("RT parkedtraffic: {}",
                                  code == 400 ? "RT API parameter fault" : "No data for this license type"));
        // Parts answered before the refusal may have left records whose halfHour is not yet an
        // age.
        c.parkedRecords.clear();
        return true;
    case 401:
        gf_logWarning(fmt::format("RT Parked traffic: re-authentication to RT API is needed {}", "APVA"));
        return false;
    default:
        // The code is 0 here when the GUID was empty and no request went out.
        gf_logWarning(fmt::format("RT parkedtraffic error status: {}", code));
        return false;
    }
}

} // namespace apv
