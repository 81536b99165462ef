/*
 * Opens and closes the program's session at the live-traffic service. The login request runs on
 * weatherClient and leaves the session GUID and the two wait intervals there, and the licence
 * display in mainWindow. gf_authenticateRt wraps it, turns some refusals into a message and an
 * exception, and otherwise hands the GUID on to trafficClient. The logout works from that second
 * copy, so it needs the login to have run first.
 */
#include "livetraffic/login.h"

#include "shell/main_window.h"
#include "shell/status_line.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "foundation/time.h"
#include "foundation/time_source.h"
#include "foundation/version.h"
#include "livetraffic/licence_file.h"
#include "livetraffic/rt_client.h"
#include "livetraffic/rt_clock.h"
#include "livetraffic/rt_request.h"
#include "livetraffic/traffic_client.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

namespace {

bool lf_loginFailed(int status)
{
    // 100 (no integer status), 401 and 403 are refusals too, not sessions.
    switch (status) {
    case 100:
    case 400:
    case 401:
    case 402:
    case 403:
    case 404:
    case 405:
    case 500:
        return true;
    default:
        return false;
    }
}

// Expiries the service can mean: from 1970 to the end of year 9999. Within
// them the days left fit an int and the subtraction cannot overflow.
constexpr long long lastExpiry = 253402300799; // 9999-12-31 23:59:59 UTC

// An expiry outside them is an error of the answer, read like a missing one.
long long lf_expiry(const nlohmann::json& answer)
{
    // An unsigned value beyond the signed range reads as negative here.
    const long long expiry = gf_intMember(answer, "expiry", 0);
    if (expiry < 0 || expiry > lastExpiry) {
        // The default 0 passes the range test, so a value that gets here came from a present
        // member and at() finds it.
        gf_logWarning(fmt::format("Authentication: expiry {} out of range", answer.at("expiry").dump()));
        return 0;
    }
    return expiry;
}

int lf_daysLeft(long long expiry, std::int64_t now)
{
    // Both within years 1970..9999 (the clock too, or it is taken as there): no overflow.
    const long long clampedNow = std::clamp<long long>(now, 0, lastExpiry);
    // Whole days, cut toward zero: 172799 seconds left give 1, and anything under a day on either
    // side of the expiry gives 0.
    return static_cast<int>((expiry - clampedNow) / 86400);
}

void lf_expiryWarning(int days)
{
    // With the limit at 3, counts of 2, 1, 0 and below warn, and exactly 3 stays silent.
    if (days >= rtExpiryWarningDays)
        return;
    const std::string text =
        days <= 0 ? std::string("Your RT license expires today, renew it to keep the live traffic")
                  : fmt::format("Your RT license expires in {} day{}, renew it to keep the live traffic", days,
                                gf_pluralS(days));
    gf_logWarning(text);
    gf_showMessage(text, false);
}

} // namespace

// Returns true once the answer carries a session. A transport failure, an empty answer or an
// exception during the request leaves code as passed in, so the caller has to preset it.
bool lf_postAuth(int& code)
{
    bool result = false;
    try {
        const std::string body =
            fmt::format("license={}&software={}_{}", gf_formValue(rtLicenseKey), "APVA", gf_formValue(programVersionText));
        const RtResult r = gf_rtRequest(weatherClient.curl, rtAuthPath, body, weatherClient.sessionAnswer);
        if (r.outcome == RtOutcome::Transport) {
            gf_log(fmt::format("{} Authentication code: {}", gf_timeText(gf_systemNow()), r.error));
        } else if (r.outcome == RtOutcome::Empty) {
            gf_logWarning("Authentication: empty answer");
        } else if (r.outcome == RtOutcome::Answered) {
            if (lf_loginFailed(r.status)) {
                code = r.status;
                gf_logWarning(fmt::format("Authentication failed, status: {}", r.status));
            } else {
                const nlohmann::json& a = r.answer;
                weatherClient.rrl = gf_boundedInterval(a, "rrl");
                weatherClient.wrrl = gf_boundedInterval(a, "wrrl");
                gf_log(fmt::format("Authenticated at RT server \"{}\"", gf_textMember(a, "server", "?")));
                // An answer without a type reads as 1 and so as a standard licence.
                const bool professional = gf_intMember(a, "type", 1) == 2;
                rtProfessional = professional;
                weatherClient.guid = gf_textMember(a, "GUID", "empty GUID?");
                // Set before the expiry and display steps, so an exception in those is logged but
                // the login still counts.
                result = true;
                const long long expiry = lf_expiry(a);
                mainWindow.rtConnected = true;
                gf_invalidateRegion(headerBand);
                const int days = lf_daysLeft(expiry, rtNow());
                mainWindow.licenseText.set(fmt::format("RT {} license, {} day{} left", professional ? "professional" : "standard",
                                              days, gf_pluralS(days)));
                gf_invalidateRegion(headerBand);
                lf_expiryWarning(days);
            }
        }
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("authentication exception: {}", e.what()));
    }
    // Reached after failures too, since standard exceptions are caught above: a session waits the
    // interval just received, a refusal the one held before.
    gf_rtWait(weatherClient.wrrl);
    return result;
}

// Failures without a case below, such as 400, 401 or a transport error with code still 0, throw
// nothing: the function goes on and copies the GUID weatherClient already held.
void gf_authenticateRt()
{
    int code = 0;
    const bool ok = lf_postAuth(code);
    if (!ok) {
        const char* text = nullptr;
        switch (code) {
        case 402:
            text = "Your RT license is expired";
            break;
        case 404:
            text = "RT did not recognize your license";
            break;
        case 405:
            text = "More than one RealTraffic session is not possible, do not run the RealTraffic app";
            break;
        case 403:
            text = "No data for this license type";
            break;
        case 500:
            // Leaves at once, without the message and the wait that the refusals with a text get.
            throw SysErrorException(500, "No RT database connection");
        default:
            break;
        }
        if (text != nullptr) {
            gf_showMessage(text);
            gf_rtWait(10000);
            throw UserErrorException(code, text);
        }
    }
    trafficClient.guid = weatherClient.guid;
}

// Standard exceptions end here, so a failed logout does not stop the caller. A refused or
// unanswered one leaves rtConnected and the GUID as they were.
void gf_deauthenticateRt()
{
    try {
        const std::string body = fmt::format("GUID={}", gf_formValue(trafficClient.guid));
        // A handle and answer of its own: the traffic reader may still be
        // leaving its last request on the client's.
        CURL* handle = nullptr;
        std::string answer;
        const RtResult r = gf_rtRequest(handle, rtDeauthPath, body, answer);
        if (r.outcome == RtOutcome::Transport) {
            gf_log(fmt::format("{} Deauthentication code: {}", gf_timeText(gf_systemNow()), r.error));
        } else if (r.outcome == RtOutcome::Answered || r.outcome == RtOutcome::Empty) {
            // An empty answer has no status of its own; 100, the value for an answer without an
            // integer status, sends it to the failure branch.
            const int status = r.outcome == RtOutcome::Answered ? r.status : 100;
            if (status == 200) {
                mainWindow.rtConnected = false;
                gf_invalidateRegion(headerBand);
                // With the GUID empty, fetchParkedTraffic returns before it sends a request.
                trafficClient.guid.clear();
                gf_log(fmt::format("{} RT server \"{}\"", gf_textMember(r.answer, "message", ""),
                                   gf_textMember(r.answer, "server", "")));
            } else {
                gf_logWarning(fmt::format("Deauthentication failed, status: {}", status));
            }
        }
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("deauthentication exception: {} ", e.what()));
    }
}

} // namespace apv
