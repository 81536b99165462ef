// Writing an airport stand file: archived (a whole stand list without options)
// or learned (per-airport settings, and the changes and options of the stands).
#include "foundation/geodesy.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/path_text.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"
#include "records/stands.h"

#include <fmt/format.h>

#include <pugixml.hpp>

#include <cmath>
#include <sstream>

namespace apv {

namespace {

// Builds the XML of a stand file and saves it. AirportFile::write asks AirportFile::text for the
// content; text first picks the stands that can be written, then appends the meta block, the
// parameters with the count of those stands, and one parkpos per stand. An archived file gets each
// stand in full and no options. A learned file gets the current settings, the options, and per
// stand either the full form or just its changes.
std::string lf_boolText(bool b) { return b ? "true" : "false"; }

bool lf_set(pugi::xml_node element, const char* name, const std::string& value)
{
    return element.append_attribute(name).set_value(value.c_str());
}

// The full form writes position, heading and radius; the change form of a
// learned file only a changed radius.
bool lf_fullForm(const Stand& stand, bool learnedMode, bool handmade)
{
    // In a learned file, a manual stand and the stands of a handmade file have to carry their own
    // position, so they take the full form too.
    return !learnedMode || stand.manual || handmade;
}

// A number that is no finite one would be written as "nan" or "inf", which the
// reader refuses. The full form of such a stand is left out, with a log line;
// the change form keeps the stand and its options and leaves out only a radius
// change that is no number.
bool lf_writable(const Stand& stand, const std::string& icao, bool fullForm)
{
    const bool radiusFinite = std::isfinite(stand.radius);
    if (!fullForm) {
        if (stand.radiusChanged && !radiusFinite)
            gf_logWarning(fmt::format("stand {} of {} has no valid radius ({}), its radius change is not written",
                                      stand.name, icao, stand.radius));
        // The stand is still written, and counted in num_parkpos, with its options.
        return true;
    }
    if (radiusFinite && std::isfinite(stand.position.lat) && std::isfinite(stand.position.lon) &&
        std::isfinite(stand.heading))
        return true;
    gf_logWarning(fmt::format("stand {} of {} has no valid position, heading or radius ({}, {}, {}, {}), not written",
                              stand.name, icao, stand.position.lat, stand.position.lon, stand.heading, stand.radius));
    return false;
}

// Expects finite numbers, which lf_writable has checked. Units change on the way out: a heading of
// 1.5708 rad becomes "90.0", a radius of 0.02 nm becomes "37.0" metres. Six decimals of a degree
// of latitude are about 0.1 m.
void lf_writeFullForm(pugi::xml_node parkpos, const Stand& stand)
{
    lf_set(parkpos, "latitude", fmt::format("{:.6f}", stand.position.lat));
    lf_set(parkpos, "longitude", fmt::format("{:.6f}", stand.position.lon));
    lf_set(parkpos, "heading", fmt::format("{:.1F}", stand.heading * radToDeg));
    lf_set(parkpos, "radius", fmt::format("{:.1F}", stand.radius * metresPerNm));
    // A helicopter stand gets no cargo attribute, so lf_readParkPositions reads it back as no
    // cargo stand.
    if (stand.heli)
        lf_set(parkpos, "heli", "true");
    else
        lf_set(parkpos, "cargo", lf_boolText(stand.cargo));
    lf_set(parkpos, "ramp", lf_boolText(stand.ramp));
    if (stand.manual)
        lf_set(parkpos, "manual", "true");
}

// The _change attributes mark which values are meant to replace others. A stand with no change
// gets only its id here, and its options after that.
void lf_writeChangeForm(pugi::xml_node parkpos, const Stand& stand)
{
    // The second test matches lf_writable, which lets a stand with an invalid radius pass in this
    // form and only logs it.
    if (stand.radiusChanged && std::isfinite(stand.radius)) {
        lf_set(parkpos, "radius_change", "true");
        lf_set(parkpos, "radius", fmt::format("{:.1F}", stand.radius * metresPerNm));
    }
    if (stand.cargoChanged) {
        lf_set(parkpos, "cargo_change", "true");
        lf_set(parkpos, "cargo", lf_boolText(stand.cargo));
    }
}

bool lf_writeApfParameters(pugi::xml_document& document, const AirportFile& file, bool learnedMode,
                           std::size_t standsWritten)
{
    pugi::xml_node parameters = document.append_child("parameters");
    if (!parameters)
        return false;
    gf_appendParameterNode(parameters, "airport_name", file.airportName);
    gf_appendParameterNode(parameters, "publisher", file.publisher);
    if (file.handmade)
        gf_appendParameterNode(parameters, "handmade", "true");
    // lf_readApf refuses a stand file without an altitude, so archived and handmade files must
    // have one.
    if (file.handmade || !learnedMode)
        gf_appendIntParameterNode(parameters, "altitude", file.altitude);
    // The number of stands that passed lf_writable, which can be smaller than the size of the
    // stand list.
    gf_appendIntParameterNode(parameters, "num_parkpos", static_cast<int>(standsWritten));
    if (file.handmade) {
        gf_appendIntParameterNode(parameters, "Qf_real", file.qfReal);
        gf_appendIntParameterNode(parameters, "Qf_soft", file.qfSoft);
    }
    if (file.publisher == "unknown") {
        gf_appendParameterNode(parameters, "BGLpath", file.bglPath);
        gf_appendParameterNode(parameters, "manufacturer", file.manufacturer);
        gf_appendParameterNode(parameters, "creator", file.creator);
    }
    // An archived file ends here. What follows comes from the global settings in force at this
    // moment, not from the AirportFile.
    if (!learnedMode)
        return true;
    gf_appendIntParameterNode(parameters, lateralRangePar.key, lateralRangePar.value);
    gf_appendBoolParameterNode(parameters, autoRangePar.key, autoRangePar.value);
    gf_appendBoolParameterNode(parameters, weekPar.key, weekPar.value);
    gf_appendBoolParameterNode(parameters, parkFakePar.key, parkFakePar.value);
    gf_appendBoolParameterNode(parameters, parkSoftPar.key, parkSoftPar.value);
    gf_appendIntParameterNode(parameters, parkingPercentagePar.key, parkingPercentagePar.value);
    gf_appendBoolParameterNode(parameters, initialLoadOnlyPar.key, initialLoadOnlyPar.value);
    gf_appendIntParameterNode(parameters, maxFitPar.key, maxFitPar.value);
    gf_appendBoolParameterNode(parameters, rtParkTrafficOnlyPar.key, rtParkTrafficOnlyPar.value);
    // A negative limit is expressed by leaving the parameter out.
    if (maxLivePar.value >= 0)
        gf_appendIntParameterNode(parameters, maxLivePar.key, maxLivePar.value);
    gf_appendBoolParameterNode(parameters, learnSoftPar.key, learnSoftPar.value);
    return true;
}

void lf_writeOpts(pugi::xml_node parkpos, const StandOption& option)
{
    // Options with id 0 are left out of the file; the reader numbers its options from 1.
    if (option.id == 0)
        return;
    pugi::xml_node opt = parkpos.append_child("opt");
    lf_set(opt, "reg", option.registration);
    // The reader takes airline and type of a known registration from the data base.
    if (!gf_registrationRecord(option.registration)) {
        lf_set(opt, "airl", option.airline);
        lf_set(opt, "type", option.type);
    }
    // Written only when true, since the reader takes a missing attribute as false.
    if (option.soft)
        lf_set(opt, "soft", "true");
    lf_set(opt, "day", fmt::format("{}", option.day));
    lf_set(opt, "hh", lf_bitset2hours(option.halfHours));
    std::string cs = option.callsign;
    // Joined the way gf_readOptionElement splits it: AB12 and AB34 give "AB12:AB34". A coupled
    // callsign alone gives ":AB34", where the colon keeps it from being read as the first one.
    if (!option.coupledCallsign.empty())
        cs += ":" + option.coupledCallsign;
    if (!cs.empty())
        lf_set(opt, "cs", cs);
}

void lf_writeParkPos(pugi::xml_node parkpositions, const Stand& stand, bool learnedMode, bool handmade)
{
    pugi::xml_node parkpos = parkpositions.append_child("parkpos");
    lf_set(parkpos, "id", stand.name);
    // Archived files leave here, before the options, so learnt options never get into them.
    if (!learnedMode) {
        lf_writeFullForm(parkpos, stand);
        return;
    }
    if (lf_fullForm(stand, learnedMode, handmade))
        lf_writeFullForm(parkpos, stand);
    else
        lf_writeChangeForm(parkpos, stand);
    for (const StandOption& option : stand.options)
        lf_writeOpts(parkpos, option);
}

} // namespace

std::string AirportFile::text(bool learnedMode) const
{
    pugi::xml_document document;
    if (!gf_appendMetaBlock(document))
        return {};
    // Chosen before anything about stands is written, because the parameters precede the positions
    // and need the final count. It also means lf_writable logs once per stand. The pointers refer
    // to this object's stands, which must not change until the text is built.
    std::vector<const Stand*> written;
    written.reserve(stands.size());
    for (const Stand& s : stands)
        if (lf_writable(s, icao, lf_fullForm(s, learnedMode, handmade)))
            written.push_back(&s);
    if (!lf_writeApfParameters(document, *this, learnedMode, written.size()))
        return {};
    pugi::xml_node parkpositions = document.append_child("parkpositions");
    for (const Stand* s : written)
        lf_writeParkPos(parkpositions, *s, learnedMode, handmade);
    std::ostringstream out;
    document.save(out);
    return out.str();
}

bool AirportFile::write(const std::filesystem::path& path, bool learnedMode) const
{
    const std::string content = text(learnedMode);
    // Empty text means that the meta block or the parameters could not be appended. Returning here
    // leaves a file already at path untouched.
    if (content.empty())
        return false;
    return gf_writeTextFile(content, path, false);
}

} // namespace apv
