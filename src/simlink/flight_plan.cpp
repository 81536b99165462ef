/*
 * Builds small flight plan files and looks after the folder they belong in. The text is put
 * together in memory first and then written in one go. gf_createFlightPlanFolders has to run
 * before flightPlanFolder is used, as the path is empty until then.
 */
#include "simlink/flight_plan.h"

#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/text_files.h"

#include <fmt/format.h>

#include <string_view>

namespace apv {

namespace fs = std::filesystem;

fs::path flightPlanFolder;

namespace {

// Airport codes come from the live-traffic service as they are.
std::string lf_xmlEscape(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    // One pass over the input, so the ampersand that begins an inserted entity is not escaped
    // again. "A<B" grows from three characters to six.
    for (const char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&apos;"; break;
        default: result += c;
        }
    }
    return result;
}

} // namespace

// Categories 1, 2 and 3 give IFR; 0, negative numbers and 4 upwards give VFR.
std::string gf_flightRules(int category)
{
    // Buzjets, Large and Heavy fly IFR.
    return category >= 1 && category <= 3 ? "IFR" : "VFR";
}

std::string gf_flightPlanText(int category, const std::string& origin, const std::string& destination)
{
    const std::string_view lines[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<SimBase.Document Type=\"AceXML\" version=\"4,3\">",
        "<FlightPlan.FlightPlan>",
    };
    std::string text;
    for (const auto line : lines) {
        text += line;
        text += lineEnd;
    }
    text += fmt::format("<FPType>{}</FPType>{}", gf_flightRules(category), lineEnd);
    text += fmt::format("<DepartureID>{}</DepartureID>{}", lf_xmlEscape(origin), lineEnd);
    text += fmt::format("<DestinationID>{}</DestinationID>{}", lf_xmlEscape(destination), lineEnd);
    text += fmt::format("</FlightPlan.FlightPlan>{}", lineEnd);
    text += fmt::format("</SimBase.Document>{}", lineEnd);
    return text;
}

bool gf_writeFlightPlanText(const fs::path& file, const std::string& text)
{
    OutputFile out;
    if (!out.open(file))
        return false;
    out.write(text);
    // A file that could not be put in place must not be handed to the simulator.
    return out.close();
}

bool gf_writeFlightPlan(const fs::path& file, const AircraftInfo& aircraft)
{
    return gf_writeFlightPlanText(file, gf_flightPlanText(aircraft.category, aircraft.origin, aircraft.destination));
}

fs::path gf_flightPlanPath(std::uint32_t objectId) { return fmt::format("{}.pln", objectId); }

bool gf_createFlightPlanFolders() { return gf_createFlightPlanFoldersIn(settingsFolder); }

bool gf_createFlightPlanFoldersIn(const fs::path& settings)
{
    // Set before anything is created, so gf_removeFlightPlanFolder knows the path even if a step
    // below throws.
    flightPlanFolder = settings / "orig_dest";
    // The outer folder comes first, because create_directory makes one level and fails when the
    // parent is missing.
    if (!fs::exists(settings))
        fs::create_directory(settings);
    if (!fs::exists(flightPlanFolder))
        fs::create_directory(flightPlanFolder);
    return fs::exists(flightPlanFolder);
}

bool gf_removeFlightPlanFolder()
{
    // remove_all can throw halfway and leave some files behind. The error is only logged, and the
    // result comes from looking again below.
    try {
        if (fs::exists(flightPlanFolder))
            fs::remove_all(flightPlanFolder);
    } catch (const std::exception& e) {
        gf_log(fmt::format("gf_removeFlightPlanFolder: {}", e.what()));
    }
    std::error_code ec;
    // This overload reports through ec instead of throwing. If the check itself fails, the folder
    // does not count as gone.
    const bool present = fs::exists(flightPlanFolder, ec);
    return !present && !ec;
}

} // namespace apv
