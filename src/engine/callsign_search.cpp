// The callsign search of the window and the callsign-to-object-id file.
#include "engine/callsign_search.h"

#include "engine/removals.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"
#include "records/engine_data.h"
#include "records/stands.h"
#include "shell/main_window.h"
#include "shell/setting_values.h"
#include "shell/status_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <list>

namespace apv {

std::uint32_t callsignSearchObjectId = 0;

namespace {

void lf_callsignObjectIdLine(const Act& act, std::list<std::string>& lines)
{
    if (act.simState != SimState::InSim)
        return;
    // Empty for an act in any other phase, so its line ends after the object id and a space.
    const std::string parked =
        act.phase == ActPhase::Parked ? fmt::format("Parked at {}", gf_standText(act.standId)) : std::string();
    // The callsign is padded to nine characters to keep the columns aligned; a longer one is not
    // cut.
    lines.push_back(fmt::format("{} {:9} {} {}: {} {}", act.onGround ? "Gnd" : "Air", act.callsign, act.airline,
                                act.type, act.objectId, parked));
}

} // namespace

void gf_findCallsign()
{
    const std::string wanted = callsign2ObjectIdPar.value();
    // Both conditions must hold for the same act, so one still being created is passed over; with
    // duplicates the first in acts wins.
    const auto found = std::find_if(acts.begin(), acts.end(), [&](const Act& a) {
        return a.callsign == wanted && a.simState == SimState::InSim;
    });
    if (found != acts.end()) {
        callsignSearchObjectId = found->objectId;
        mainWindow.objectIdText = fmt::format("= {}", found->objectId);
        gf_invalidateRegion(settingsPanel);
        return;
    }
    mainWindow.objectIdText = std::string();
    gf_invalidateRegion(settingsPanel);
    gf_showMessage(fmt::format("callsign \"{}\" is unknown", wanted), true);
}

void gf_forgetSearchedObject(std::uint32_t objectId, const std::string& boxCallsign)
{
    // 0 also stands for "no search", so without the first test an aircraft without an object would
    // match an idle search and clear the box.
    if (objectId == 0 || callsignSearchObjectId != objectId)
        return;
    callsignSearchObjectId = 0;
    mainWindow.objectIdText = std::string();
    gf_invalidateRegion(settingsPanel);
    // An empty box that is to stay empty needs no new value; an empty boxCallsign otherwise clears
    // the typed callsign.
    if (boxCallsign.empty() && callsign2ObjectIdPar.empty())
        return;
    callsign2ObjectIdPar.assign(boxCallsign);
    gf_showTextValue(callsign2ObjectIdPar);
}

void gf_writeCallsignObjectIds()
{
    std::list<std::string> lines;
    for (const Act& act : acts)
        lf_callsignObjectIdLine(act, lines);
    // Each line starts with Air or Gnd, then the callsign, so plain text order puts airborne acts
    // first and sorts each group by callsign.
    lines.sort();
    OutputFile out;
    if (!out.open(callsign2ObjectIdFile))
        return;
    for (const std::string& line : lines)
        out.writeLine(line);
    out.close();
}

} // namespace apv
