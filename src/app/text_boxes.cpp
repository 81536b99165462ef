/*
 * Turns Enter in a text box into a check of the typed text and then an action. lf_textEditEnter
 * picks the handler, which reads its box and either says why the text is not taken or stores the
 * new value. Further work is handed on from there: through a request flag, through the park
 * airport list or through a restart. Callsigns and destinations are compared and stored in
 * capitals.
 */
#include "app/text_boxes.h"

#include "app/commands.h"
#include "app/request_flags.h"
#include "app/settings_controls.h"
#include "shell/status_line.h"
#include "foundation/paths.h"
#include "parking/park_airports.h"
#include "refdata/airports.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace apv {

namespace {

void lf_show(const std::string& text) { gf_showMessage(text, true); }

// A typed text that is not taken: say why and show the kept value again.
void lf_refuse(const StringUIParameter& setting, const std::string& why)
{
    lf_show(why);
    gf_showTextValue(setting);
}

// The typed path as a path, without separators at its end.
std::filesystem::path lf_typedPath(const std::string& text)
{
    std::filesystem::path path(text);
    // A path such as "D:\Sim\Community\" has an empty file name, which would spoil the later
    // comparison with the Community folder name; its parent is the same path without the
    // separator. The root test ends the loop at "D:\", whose parent is itself.
    while (!path.has_filename() && path.has_parent_path() && path != path.root_path())
        path = path.parent_path();
    return path;
}

bool lf_holdsCommunity(const std::filesystem::path& folder)
{
    // With an error code the check does not throw: a folder that cannot be read counts as one
    // without Community.
    std::error_code ec;
    return std::filesystem::is_directory(folder / communityFolderName, ec);
}

// The typed code in capitals when it is new; a refused length or the code
// already set is said and leaves nothing.
std::optional<std::string> lf_newCode(const StringUIParameter& setting, const char* what, const std::string& text,
                                      bool lengthValid)
{
    if (!lengthValid) {
        lf_refuse(setting, fmt::format("{} \"{}\" is not valid", what, text));
        return std::nullopt;
    }
    std::string code = lf_upperCase(text);
    // Compared after the change to capitals, so typing "abc12" while "ABC12" is set counts as
    // already set.
    if (code == setting.value()) {
        lf_refuse(setting, fmt::format("{} \"{}\" was already set ...", what, code));
        return std::nullopt;
    }
    return code;
}

} // namespace

std::string lf_upperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

LRESULT lf_textEditEnter(StringUIParameter& setting, HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only Enter (character 13) is handled here. It is not passed on, as a single-line edit
    // control would answer it with a beep.
    if (message != WM_CHAR || wParam != 13)
        return gf_callWindowProc(setting.savedProc, box, message, wParam, lParam);
    gf_clearMessage();
    // The box is recognised by the address of its setting, so callers must pass the global object
    // itself and not a copy.
    if (&setting == &blockCallsignPar)
        lf_blockCallsign();
    else if (&setting == &destinationPar)
        lf_newDestination();
    else if (&setting == &callsign2ObjectIdPar)
        lf_lookUpCallsign();
    else if (&setting == &allInstallPathPar)
        lf_newSimPath(msfs2020Par.value ? msfsInstallPathPar : msfs2024InstallPathPar,
                      lf_readEditText(allInstallPathPar.controlId));
    return 0;
}

void lf_blockCallsign()
{
    gf_clearMessage();
    const std::string text = lf_readEditText(blockCallsignPar.controlId);
    if (text.empty()) {
        // Enter in an emptied box lifts the block, if there is one.
        if (!blockCallsignPar.empty())
            lf_unblockCallsign();
        return;
    }
    const std::optional<std::string> typed =
        lf_newCode(blockCallsignPar, "callsign", text, text.size() >= 4 && text.size() <= 8);
    if (!typed)
        return;
    const std::string& callsign = *typed;
    blockCallsignPar.set(callsign);
    gf_showTextValue(blockCallsignPar);
    unblockButton.enable(true);
    lf_show(fmt::format("live aircraft with callsign \"{}\" will be blocked", callsign));
    // Raised after the new callsign is stored, so that whoever takes the request finds it.
    gf_raiseRequest(blockListChanged);
}

void lf_unblockCallsign()
{
    // Copied before the setting is emptied, because the message still names the old callsign.
    const std::string old = blockCallsignPar.value();
    if (old.empty())
        return;
    blockCallsignPar.set("");
    gf_showTextValue(blockCallsignPar);
    unblockButton.enable(false);
    lf_show(fmt::format("no more blocking of live aircraft \"{}\"", old));
    gf_raiseRequest(blockListChanged);
}

// There is no check of length or repetition here: the same callsign may be looked up again, and
// each Enter on a text raises a new request.
void lf_lookUpCallsign()
{
    const std::string text = lf_readEditText(callsign2ObjectIdPar.controlId);
    if (!text.empty()) {
        callsign2ObjectIdPar.assign(lf_upperCase(text));
        gf_showTextValue(callsign2ObjectIdPar);
        gf_raiseRequest(callsignLookupRequested);
    } else if (!callsign2ObjectIdPar.empty()) {
        callsign2ObjectIdPar.assign("");
        lf_clearEditText(callsign2ObjectIdPar.controlId);
    }
}

void lf_newDestination()
{
    gf_clearMessage();
    const std::string text = lf_readEditText(destinationPar.controlId);
    if (text.empty()) {
        destinationPar.assign("");
        rereadButton.enable(true);
        lf_show("destination set to empty");
        return;
    }
    const std::optional<std::string> typed = lf_newCode(destinationPar, "destination", text, text.size() == 4);
    if (!typed)
        return;
    const std::string& code = *typed;
    // Nothing has been stored so far, so an unknown airport leaves the old destination in force
    // and the box shows it again.
    const std::optional<Airport> airport = gf_findAirport(code);
    if (!airport) {
        lf_refuse(destinationPar, fmt::format("destination \"{}\" is unknown ...", code));
        return;
    }
    lf_setDestination(code, airport->position());
}

void lf_setDestination(const std::string& code, const LatLon& position)
{
    destinationPar.set(code);
    gf_showTextValue(destinationPar);
    lf_show(fmt::format("New destination: {}", code));
    gf_editParkAirportList(code, position);
    rereadButton.enable(false);
}

// Takes either the folder that holds Community or the Community folder itself, and stores the
// holding folder in both cases: "D:\Sim" and "D:\Sim\Community" both give "D:\Sim". A refused path
// leaves the setting as it was, and an empty text clears it without a restart.
void lf_newSimPath(StringParameter& setting, const std::string& text)
{
    gf_clearError();
    gf_clearMessage();
    if (text.empty()) {
        if (!setting.empty())
            setting.set("");
        return;
    }
    const std::filesystem::path path = lf_typedPath(text);
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // A missing path does not set ec, so an error here means that the check itself failed, which
    // gets its own message.
    if (ec) {
        lf_show(fmt::format("This install path cannot be checked: {} ({})", text, ec.message()));
        return;
    }
    if (!exists) {
        lf_show(fmt::format("This install path does not exist: {}", text));
        return;
    }
    // Whole components only: "Community.old" or "MyCommunity" is not the Community folder.
    if (path.filename() != communityFolderName) {
        if (lf_holdsCommunity(path)) {
            setting.set(text);
            lf_restartForNewPath();
        } else {
            lf_show("This path exists but is not a path to Community ...");
        }
        return;
    }
    const std::filesystem::path base = path.parent_path();
    // A bare "Community" has no parent path and is refused. The directory test is still needed,
    // since exists is also true for a plain file of that name.
    if (!base.empty() && lf_holdsCommunity(base)) {
        setting.set(base.string());
        lf_restartForNewPath();
    } else {
        lf_show("This path exists but is not a path to Community ...");
    }
}

void lf_restartForNewPath()
{
    // The callers store the path before this, since the restart is what puts it to use.
    lf_show(fmt::format("Community path found, {} will restart ...", "APVA"));
    lf_requestExit(ExitReason::RESTART_IPP, 3);
}

} // namespace apv
