/*
 * Turns each record from the simulator into changed state, a queued result or a request to exit.
 * lf_simConnectDispatch picks the handler by record id; the frame record also drives the outgoing
 * side, by sending the queued commands. Added aircraft are noted for lf_onAiInRange, and removed
 * ones go straight to the results. The open and exception handlers may throw UserErrorException,
 * which passes through the dispatch to whoever called it.
 */
#include "shell/exit_request.h"
#include "shell/status_line.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "simlink/ai_objects.h"
#include "simlink/ids.h"
#include "simlink/link_internal.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simlink/user_position.h"

#include <fmt/format.h>

#include <cctype>
#include <cstring>

namespace apv {

namespace {

void lf_onEvent(const SimConnectRecvEventMsg& e)
{
    if (e.eventId == gf_id(EventId::Sim)) {
        // The event's data is 1 when the simulation starts running; any other value counts as
        // stopped.
        const bool running = e.data == 1;
        flightRunning = running;
        lf_showSimReady(running);
    } else if (e.eventId == gf_id(EventId::FlightLoaded)) {
        gf_logWarning("Flight loaded");
        // The stand is stored before the restart is requested.
        lf_rememberUserStand();
        simLinkExit(ExitReason::RESTART, 45);
    }
}

void lf_onObjectAddRemove(const SimConnectRecvEventObjectAddRemoveMsg& e)
{
    if (e.objectType != simConnectObjectAircraft)
        return;
    const std::uint32_t objectId = e.data;
    if (e.eventId == gf_id(EventId::ObjectAdded)) {
        // lf_onAiInRange returns early for ids up to userObjectId, so such an entry would never
        // leave the list.
        if (objectId > userObjectId)
            addedObjectIds.push_back(objectId);
    } else if (e.eventId == gf_id(EventId::ObjectRemoved)) {
        std::lock_guard lock(simResultsMutex);
        // Reported for aircraft that are not ours too. The hex id is left at 0, so the object id
        // alone tells which one is gone.
        simResults.push_back({objectId, 0, 0, SimResultKind::Removed, 0, 0});
    }
}

} // namespace

void lf_simConnectDispatch(SimConnectRecv* data, std::uint32_t, void*)
{
    // The id decides the cast, so each case must name the struct that belongs to its id; a wrong
    // pair would read the bytes as other fields.
    switch (data->id) {
    case simConnectRecvException:
        lf_onSimException(*static_cast<SimConnectRecvExceptionMsg*>(data));
        break;
    case simConnectRecvOpen:
        lf_onSimOpen(*static_cast<SimConnectRecvOpenMsg*>(data));
        break;
    case simConnectRecvQuit:
        // Only flags are set, because this runs inside a dispatch pass that still uses the
        // connection.
        flightRunning = false;
        simQuitReceived = true;
        break;
    case simConnectRecvEvent:
        lf_onEvent(*static_cast<SimConnectRecvEventMsg*>(data));
        break;
    case simConnectRecvEventObjectAddRemove:
        lf_onObjectAddRemove(*static_cast<SimConnectRecvEventObjectAddRemoveMsg*>(data));
        break;
    case simConnectRecvEventFilename:
        gf_logWarning("New file loaded");
        lf_rememberUserStand();
        simLinkExit(ExitReason::RESTART, 45);
        break;
    case simConnectRecvEventFrame:
        lf_sendQueuedCommands();
        // The rate is taken from every 30th frame, about twice a second at 60 frames per second.
        if (++frameCount >= 30) {
            frameCount = 0;
            simFrameRate = static_cast<SimConnectRecvEventFrameMsg*>(data)->frameRate;
        }
        break;
    case simConnectRecvSimObjectData:
        lf_onSimObjectData(*static_cast<SimConnectRecvSimObjectDataMsg*>(data));
        break;
    case simConnectRecvSimObjectDataByType:
        lf_onAiInRange(*static_cast<SimConnectRecvSimObjectDataMsg*>(data));
        break;
    // Let through without the log line that other unhandled ids get.
    case 12:
    case 16:
    case 27:
        break;
    default:
        gf_log(fmt::format("! Unknown Dispatch dwID {}", data->id));
        break;
    }
}

void lf_onSimOpen(const SimConnectRecvOpenMsg& message)
{
    // The length is bounded by the field, in case the name fills it without a terminator.
    const std::string name(message.applicationName, strnlen(message.applicationName, sizeof message.applicationName));
    if (name.empty()) {
        gf_log("! Simulator name empty?");
        return;
    }
    lf_showSimConnected(true);
    std::string filtered;
    // Keeps letters, digits and white space, so "Kitty-Hawk" would become "KittyHawk". The
    // unsigned type matters: the character tests are undefined for negative values.
    for (unsigned char c : name)
        if (std::isalpha(c) || std::isdigit(c) || std::isspace(c))
            filtered.push_back(static_cast<char>(c));
    // The setting has to agree with the simulator that answers. KittyHawk needs it on and SunRise
    // needs it off, else error 71 is thrown; any other name gives error 77.
    const bool msfs2020 = msfs2020Par.value;
    std::string edition;
    if (filtered == "KittyHawk") {
        if (!msfs2020)
            throw UserErrorException(
                71, fmt::format("MSFS 2020 is running ..., switch Sim or toggle the Install path checkbox of {}", "APVA"));
        edition = "MSFS 2020";
    } else if (filtered == "SunRise") {
        if (msfs2020)
            throw UserErrorException(
                71, fmt::format("MSFS 2024 is running ..., switch Sim or toggle the Install path checkbox of {}", "APVA"));
        edition = "MSFS 2024";
    } else {
        throw UserErrorException(77, fmt::format("\"{}\" not being MSFS 2020 or MSFS 2024 connects ... ? ", filtered));
    }
    const std::string status =
        msfs2020 ? fmt::format("{} ({}.{}.{}.{})", edition, message.applicationVersionMajor,
                               message.applicationVersionMinor, message.applicationBuildMajor,
                               message.applicationBuildMinor)
                 : edition;
    gf_log(status + " connected ");
    lf_showSimStatusText(status);
    gf_clearMessage();
}

void lf_onSimException(const SimConnectRecvExceptionMsg& message)
{
    switch (message.exception) {
    case simConnectExceptionUnrecognizedId: {
        // No warning is logged while the user position counts as null island.
        const UserPosition p = gf_userPosition();
        if (!gf_atNullIsland(p.latitude, p.longitude))
            gf_logWarning("SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID");
        break;
    }
    case simConnectExceptionVersionMismatch:
        throw UserErrorException(95, fmt::format("Simconnect Version Mismatch, dwindex: {} ", message.index));
    case simConnectExceptionTooManyObjects:
        gf_showMessage("SimConnect: too many objects (max 1000)");
        break;
    case 19:
        gf_log("SIMCON EXCEP 19");
        break;
    case simConnectExceptionCreateObjectFailed:
        // The exception does not name the aircraft; its send id leads back to the pending
        // creation.
        lf_onCreateFailed(message.sendId);
        break;
    case simConnectExceptionLoadFlightplanFailed:
        gf_logWarning("Simconnect Exception: load flight plan failed");
        break;
    case 24:
        gf_log("SIMCON EXCEP 24");
        break;
    default:
        gf_logWarning(fmt::format("SIMCON EXCEP {}", message.exception));
        break;
    }
}

} // namespace apv
