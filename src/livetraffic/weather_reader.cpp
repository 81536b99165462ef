/*
 * Keeps the weather around the user's aircraft current by polling the server on a thread of its
 * own. The reader frame runs lf_weatherLoop, which in each pass first has lf_nearestMetar store a
 * station in wc.metarIcao and, only when that worked, has lf_weatherRequest send that station and
 * apply the answer's QNH. Both requests share the weather client's curl handle, response buffer,
 * interval and stop flag, so they run one after the other. The loop must note its run number
 * before anything asks lf_stopping.
 */
#include "livetraffic/weather_reader.h"

#include "shell/main_window.h"
#include "shell/user_position_copy.h"
#include "foundation/log.h"
#include "foundation/time.h"
#include "livetraffic/qnh.h"
#include "livetraffic/reader_frame.h"
#include "livetraffic/rt_client.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/rt_request.h"
#include "livetraffic/traffic_client.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

namespace {

WeatherClient& wc = weatherClient;

// The run this thread's reader started in.
thread_local std::uint32_t readerRun = 0;

// A changed run number ends this thread even while stopRequested reads false. readerRun is
// separate in each thread and 0 until lf_weatherLoop sets it.
bool lf_stopping() { return wc.stopRequested.load() || wc.run.load() != readerRun; }

// wrrl is read at each wait, so an interval from the latest answer counts from the next wait on.
void lf_waitInterval() { gf_rtWait(wc.wrrl, &wc.stopRequested); }

// The simulator's altitude, checked before the cast: NaN and below 1 foot give 0,
// and nothing beyond any flight level goes out.
long long lf_altitudeFeet(double altitude)
{
    constexpr double highest = 1e6;
    // Every comparison with NaN is false, so the negated form catches it; altitude < 1.0 would let
    // NaN through to the cast, which is undefined for it.
    if (!(altitude >= 1.0))
        return 0;
    // 35000.7 gives 35000, and infinity gives 1000000.
    return static_cast<long long>(std::min(altitude, highest));
}

// What one weather request did with the loop.
enum class Cycle { Next, Leave };

// Leave means an ended run or a status other than 200, 406 and 500. Failed transfers, empty
// answers and exceptions give Next, so the loop tries again.
Cycle lf_weatherRequest(int& code)
{
    bool cycleResult = false;
    try {
        const UserPosition position = gf_userPositionCopy();
        const std::string body =
            fmt::format("GUID={}&querytype=locwx&toffset={}&lat={:.4F}&lon={:.4F}&alt={}&airports={}",
                        gf_formValue(wc.guid), wc.toffset.load(), position.latitude, position.longitude,
                        lf_altitudeFeet(position.altitude), gf_formValue(wc.metarIcao));
        const RtResult r = gf_rtRequest(wc.curl, rtWeatherPath, body, wc.response, &wc.stopRequested);
        // An answer of an ended run is not used.
        if (lf_stopping())
            return Cycle::Leave;
        switch (r.outcome) {
        case RtOutcome::NoHandle:
            // This case returns past the assignment below the switch, so it clears weatherOk
            // itself.
            gf_logWarning("curl init error ?");
            wc.weatherOk = false;
            return Cycle::Next;
        case RtOutcome::Transport:
            // A stop can arrive after the check above; a transfer failing then is not logged.
            if (!lf_stopping())
                gf_logWarning(fmt::format("{} weather code_w: {}", gf_timeText(gf_systemNow()), r.error));
            break;
        case RtOutcome::Empty:
            gf_logWarning("Empty content?, no QNH to be found");
            break;
        case RtOutcome::Answered: {
            nlohmann::json answer = r.answer;
            if (r.status == 200) {
                wc.wrrl = gf_boundedInterval(answer, "wrrl");
                cycleResult = true;
                gf_applyWeatherQnh(answer, wc.response);
            } else if (r.status == 406 || r.status == 500) {
                code = r.status;
                gf_logWarning(fmt::format("{} json weather {}", r.status, gf_textMember(answer, "message", "")));
            } else {
                // Stricter than the station request: here a 404 ends the loop too, there only 400
                // and 401 do.
                code = r.status;
                return Cycle::Leave;
            }
            break;
        }
        }
        wc.weatherOk = cycleResult;
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("weather exception: {}", e.what()));
    }
    return Cycle::Next;
}

} // namespace

// Waits one interval before it returns, whether or not a station was found, so that the weather
// request does not follow at once. An empty GUID or an ended run returns without that wait.
bool lf_nearestMetar(int& code)
{
    if (wc.guid.empty())
        return false;
    bool result = false;
    try {
        const UserPosition position = gf_userPositionCopy();
        const std::string body = fmt::format("GUID={}&toffset={}&lat={:.4F}&lon={:.4F}", gf_formValue(wc.guid),
                                             wc.toffset.load(), position.latitude, position.longitude);
        const RtResult r = gf_rtRequest(wc.curl, rtNearestMetarPath, body, wc.response, &wc.stopRequested);
        if (lf_stopping())
            return false;
        switch (r.outcome) {
        case RtOutcome::NoHandle:
            break;
        case RtOutcome::Transport:
            if (!lf_stopping())
                gf_logWarning(fmt::format("{} nearestmetar code_w: {}", gf_timeText(gf_systemNow()), r.error));
            break;
        case RtOutcome::Empty:
            gf_logWarning("nearest metar: empty content");
            break;
        case RtOutcome::Answered: {
            nlohmann::json answer = r.answer;
            if (r.status == 200) {
                // On a non-const value a missing key yields null instead of undefined behaviour,
                // hence the copy of the answer. If data is text or a filled object, data[0] throws
                // and the catch below logs it.
                nlohmann::json& data = answer["data"];
                if (!gf_isEmptyJson(data) && !gf_isEmptyJson(data[0]) && data[0]["ICAO"].is_string()) {
                    wc.metarIcao = data[0]["ICAO"].get<std::string>();
                    wc.weatherOk = true;
                    result = true;
                } else {
                    // An answer without a station drops the former one; a failed request leaves it
                    // stored.
                    wc.metarIcao.clear();
                }
            } else if (r.status == 406 || r.status == 500) {
                code = r.status;
                gf_logWarning(fmt::format("{} json nearestmetar {}", r.status, gf_textMember(answer, "message", "")));
            } else {
                code = r.status;
            }
            break;
        }
        }
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("nearestmetar exception: {}", e.what()));
    }
    if (!lf_stopping())
        lf_waitInterval();
    return result;
}

bool lf_weatherLoop(int& code)
{
    // Before the first lf_stopping, which would otherwise compare the run with 0.
    readerRun = wc.run.load();
    if (wc.guid.empty())
        return false;
    while (!lf_stopping()) {
        if (!lf_nearestMetar(code)) {
            if (code == 400 || code == 401)
                break;
        } else if (lf_weatherRequest(code) == Cycle::Leave) {
            break;
        }
        if (lf_stopping())
            break;
        // The second wait of a pass; the first is at the end of lf_nearestMetar.
        lf_waitInterval();
    }
    // A stop outranks any status that an earlier request left in code.
    if (lf_stopping())
        code = 9999;
    return false;
}

void WeatherReader() { lf_readerFrame(weatherReaderNames, mainWindow.weatherState, lf_weatherLoop, trafficClient); }

} // namespace apv
