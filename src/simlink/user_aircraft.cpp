// The answers about the user aircraft: position with its jump test and stand,
// the once-per-second on-ground state, the simulator's date, and the requests
// other threads make for them.
#include "simlink/user_aircraft.h"

#include "foundation/geodesy.h"
#include "foundation/log.h"
#include "foundation/time_source.h"
#include "records/sim_results_push.h"
#include "shell/exit_request.h"
#include "shell/main_window.h"
#include "shell/user_position_copy.h"
#include "shell/window_values.h"
#include "simlink/ids.h"
#include "simlink/link_internal.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simlink/user_details.h"
#include "simlink/user_stand.h"

#include <fmt/format.h>

#include <chrono>
#include <cstring>
#include <mutex>

namespace apv {

std::atomic<std::uint32_t> userObjectId{initialUserObjectId};
std::atomic<bool> userOnGround{false};
std::atomic<bool> userOnGroundKnown{false};

namespace {

// Held only for the copy in or out, so a reader gets a position whose fields all belong to one
// answer.
std::mutex userMutex; // guards the records below
UserPosition userPosition;
std::string userTitle;
std::optional<double> userHalfSpan;
int userCategory = 0;

// Link thread only.
LatLon lastUserLatLon;
// Compared with each new stand name, so that the header is repainted only when the name changes.
std::string lastUserStandName;
bool zuluRefusalLogged = false;

// Position answers come about a second apart; ten nautical miles in that time would be 36,000
// knots, so a longer step is a relocation and not flight.
constexpr double jumpNm = 10;

void lf_showUserStand(const std::string& stand)
{
    mainWindow.userStandText = stand;
    lf_repaintHeader();
}

// Takes the on-ground state only once a position away from null island has been stored. Until then
// both flags keep their values, but the second tick is still given.
void lf_onUserOnGround(const SimConnectRecvSimObjectDataMsg& message)
{
    std::int64_t value = 0;
    std::memcpy(&value, &message.data, sizeof value);
    const UserPosition p = gf_userPosition();
    if (!gf_atNullIsland(p.latitude, p.longitude)) {
        // Only the low 32 bits of the eight copied bytes decide: 0x0000000500000000 counts as not
        // on the ground.
        userOnGround = (static_cast<std::uint64_t>(value) & 0xFFFFFFFFu) != 0;
        // Set after the value, so a thread that sees the flag true also finds a state that was
        // received.
        userOnGroundKnown = true;
    }
    simSecondTick = true;
}

// Stores the position first, so other threads can read it before the jump test, the stand lookup
// and the date follow. The steps after the jump test run even when a restart was asked for.
void lf_onUserPosition(const SimConnectRecvSimObjectDataMsg& message)
{
    UserPosition p;
    // Copies a whole UserPosition from the message, so the struct's layout must match the data
    // block byte for byte.
    std::memcpy(static_cast<void*>(&p), &message.data, sizeof p);
    if (p.altitude < 0)
        p.altitude = 0;
    gf_setUserPosition(p);

    const LatLon now{p.latitude, p.longitude};
    // The first answer has nothing to compare with: its predecessor is null island.
    if (!gf_atNullIsland(lastUserLatLon.lat, lastUserLatLon.lon) && gf_distanceNm(lastUserLatLon, now) > jumpNm) {
        gf_log("Teleport");
        simLinkExit(ExitReason::RESTART, 45);
    }
    // Moved on even after a jump, so one jump asks for one restart and the next answer is measured
    // from the new place.
    lastUserLatLon = now;

    const std::string stand = gf_userStandName(now);
    // A new name replaces the shown one, a lost name clears the text, and an unchanged name causes
    // no repaint.
    if (!stand.empty() && stand != lastUserStandName)
        lf_showUserStand(stand);
    else if (stand.empty() && !lastUserStandName.empty())
        lf_showUserStand({});
    lastUserStandName = stand;

    if (rtProfessional) {
        // A refused date leaves simTimeSeconds at its last good value.
        if (const auto seconds = gf_zuluSeconds(p.zuluYear, p.zuluDayOfYear, p.zuluTime)) {
            simTimeSeconds = *seconds;
            zuluRefusalLogged = false;
        } else if (!zuluRefusalLogged) {
            // Once until a date passes again: the answer comes every second.
            gf_log(fmt::format("zulu date refused: year {}, day {}, time {}", p.zuluYear, p.zuluDayOfYear,
                               p.zuluTime));
            zuluRefusalLogged = true;
        }
    }
    // lf_sendQueuedCommands sends poses only for object ids above this one, so the user's own
    // aircraft is never moved by them.
    userObjectId = message.objectId;
}

} // namespace

UserPosition gf_userPosition()
{
    std::lock_guard lock(userMutex);
    return userPosition;
}

void gf_setUserPosition(const UserPosition& p)
{
    std::lock_guard lock(userMutex);
    userPosition = p;
}

// The box reaches only north and east from 0/0: a latitude of -0.001 is already outside it. A
// zeroed position is inside, which is how "nothing received yet" is recognised.
bool gf_atNullIsland(double latitude, double longitude)
{
    return latitude >= 0 && latitude <= nullIslandMaxLat && longitude >= 0 && longitude <= nullIslandMaxLon;
}

std::string gf_userTitle()
{
    std::lock_guard lock(userMutex);
    return userTitle;
}

std::optional<double> gf_userHalfSpan()
{
    std::lock_guard lock(userMutex);
    return userHalfSpan;
}

int gf_userCategory()
{
    std::lock_guard lock(userMutex);
    return userCategory;
}

void lf_setUserTitle(const std::string& title)
{
    std::lock_guard lock(userMutex);
    userTitle = title;
}

// Leaves the category as it was; lf_setUserModelResult sets both under one lock.
void lf_setUserHalfSpan(double halfSpanNm)
{
    std::lock_guard lock(userMutex);
    userHalfSpan = halfSpanNm;
}

void lf_setUserModelResult(double halfSpanNm, int category)
{
    std::lock_guard lock(userMutex);
    userHalfSpan = halfSpanNm;
    userCategory = category;
}

std::optional<std::int64_t> gf_zuluSeconds(std::int64_t year, std::int64_t dayOfYear, std::int64_t secondsOfDay)
{
    using namespace std::chrono;
    // Checked before any narrowing or arithmetic: the block comes from outside.
    if (year < 1 || year > 9999 || secondsOfDay < 0 || secondsOfDay >= 86400)
        return std::nullopt;
    const std::chrono::year y(static_cast<int>(year));
    // Day 366 passes for 2024 and is refused for 2023.
    if (dayOfYear < 1 || dayOfYear > (y.is_leap() ? 366 : 365))
        return std::nullopt;
    const sys_days first = y / January / 1;
    // Day 1 is 1 January itself, hence the minus one. Year 2024, day 60, second 3600: 19723 + 59 =
    // 19782 days, times 86400 plus 3600 gives 1709168400, which is 01:00 on 29 February. Years
    // before 1970 give negative results.
    const auto days = first.time_since_epoch().count() + (dayOfYear - 1);
    return days * 86400 + secondsOfDay;
}

// Runs in the link's dispatch and sorts answers by the request id they were asked with; ids not
// listed here are ignored.
void lf_onSimObjectData(const SimConnectRecvSimObjectDataMsg& message)
{
    switch (static_cast<RequestId>(message.requestId)) {
    // This answer can concern any object, so its id travels with the two values to the result
    // queue.
    case RequestId::StaticCg: {
        double block[2];
        std::memcpy(block, &message.data, sizeof block);
        gf_pushSimResult({message.objectId, 0, 0, SimResultKind::StaticCg, block[0], block[1]});
        break;
    }
    case RequestId::UserTitle:
        lf_onUserTitle(message);
        break;
    case RequestId::UserAtcModel:
        lf_onUserModel(message);
        break;
    case RequestId::UserOnGround:
        lf_onUserOnGround(message);
        break;
    case RequestId::UserPosition:
        lf_onUserPosition(message);
        break;
    default:
        break;
    }
}

void lf_rememberUserStand()
{
    // Skips an aircraft that is moving, as it would only be passing a stand. The known flag also
    // proves that a position away from null island has arrived.
    if (!userOnGroundKnown || gf_userPositionCopy().groundVelocity > 2)
        return;
    const UserPosition p = gf_userPosition();
    // The list belongs to the main loop; the parking takes its lock.
    gf_recordUserStand(gf_userStandName({p.latitude, p.longitude}));
}

namespace {

// One answer about the user object; the caller holds simConnectMutex.
void lf_requestUserDataOnce(RequestId request, DataDefinitionId definition, const char* failure)
{
    if (SimConnect_RequestDataOnSimObject(simConnectHandle, gf_id(request), gf_id(definition), simConnectUserObject,
                                          simConnectPeriodOnce, 0, 0, 0, 0) != simConnectOk) {
        gf_logWarning(failure);
        // The caller already holds simConnectMutex; the error counter does not lock it, so it can
        // be called from here.
        gf_simConnectRequestError();
    }
}

} // namespace

UserPosition gf_requestUserPosition()
{
    if (!simConnectDisabled) {
        std::lock_guard lock(simConnectMutex);
        lf_requestUserDataOnce(RequestId::UserPosition, DataDefinitionId::UserPosition,
                               "SimConnect request user ac position fails");
    }
    return gf_userPosition();
}

void gf_requestUserTitleAndModel()
{
    std::lock_guard lock(simConnectMutex);
    // The title goes first because lf_deduceFromModel reads the stored title to interpret some
    // models; a model answered earlier would be judged by the previous title.
    lf_requestUserDataOnce(RequestId::UserTitle, DataDefinitionId::UserTitle, "SimConnect request user ac title fails");
    lf_requestUserDataOnce(RequestId::UserAtcModel, DataDefinitionId::UserAtcModel,
                           "SimConnect reques user ac model fails");
}

void gf_resetUserAircraft()
{
    {
        std::lock_guard lock(userMutex);
        userPosition = {};
        userTitle.clear();
        userHalfSpan.reset();
    }
    userOnGroundKnown = false;
    userObjectId = initialUserObjectId;
    // Back at null island, so the next position counts as a first answer and a move made around
    // the restart is not taken for another jump.
    lastUserLatLon = {};
    lastUserStandName.clear();
    zuluRefusalLogged = false;
    gf_clearUserStandCache();
}

} // namespace apv
