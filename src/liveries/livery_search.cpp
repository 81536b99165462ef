#include "liveries/livery_search.h"

#include "shell/exit_request.h"
#include "shell/main_window.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/paths.h"
#include "foundation/sim_install.h"
#include "liveries/livery_catalogue.h"
#include "liveries/livery_state.h"
#include "refdata/lookups.h"
#include "refdata/livery_queries.h"
#include "refdata/similar_types.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <filesystem>
#include <system_error>

namespace apv {

std::atomic<bool> liveryIndexesBuilt{false};

namespace {

bool lf_stopAsked() { return exitRequested || userClosed; }

// False when an exit stopped the walk.
bool lf_scanFolder(const std::filesystem::path& folder, std::vector<LiveryData>& found)
{
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(folder, ec), end;
    if (ec) {
        gf_log(fmt::format("livery folder \"{}\" cannot be read: {}", folder.string(), ec.message()));
        return true;
    }
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        if (lf_stopAsked())
            return false;
        std::error_code typeError;
        if (it->path().filename() == "aircraft.cfg" && it->is_regular_file(typeError))
            for (LiveryData& livery : gf_readAircraftCfgLiveries(it->path().string()))
                found.push_back(std::move(livery));
    }
    return true;
}

void lf_saveScan(const std::vector<LiveryData>& scanned)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("liveries");
    for (const LiveryData& l : scanned) {
        pugi::xml_node node = root.append_child("livery");
        node.append_attribute("airline").set_value(l.airline.c_str());
        node.append_attribute("type").set_value(l.type.c_str());
        node.append_attribute("title").set_value(l.title.c_str());
        node.append_attribute("registration").set_value(l.registration.c_str());
        node.append_attribute("cargo").set_value(l.cargo);
    }
    gf_saveXml(doc, liveriesScannedFile);
}

void lf_loadScan(std::vector<LiveryData>& loaded)
{
    pugi::xml_document doc;
    if (!doc.load_file(liveriesScannedFile.c_str())) {
        gf_log(fmt::format("\"{}\" cannot be read", liveriesScannedFile.string()));
        return;
    }
    for (const pugi::xml_node node : doc.child("liveries").children("livery"))
        loaded.push_back({node.attribute("airline").value(), node.attribute("type").value(),
                            node.attribute("title").value(), node.attribute("registration").value(), 0,
                            node.attribute("cargo").as_bool()});
}

void lf_fillCategoryModels()
{
    lightModels.clear();
    buzjetsModels.clear();
    rotorcraftModels.clear();
    for (const auto& [type, indexes] : anyAirlinePassengerLiveries) {
        switch (gf_aircraftCategory(type)) {
        case Light: lightModels.push_back(type); break;
        case Buzjets: buzjetsModels.push_back(type); break;
        case Rotorcraft: rotorcraftModels.push_back(type); break;
        default: break;
        }
    }
}

} // namespace

bool gf_searchLiveries(bool scan, bool automatic, bool /*prioritize*/, const std::vector<std::string>& folders)
{
    // Read once: the window may clear it meanwhile, for the start after this one.
    const bool built = liveryIndexesBuilt;
    std::vector<LiveryData> found;
    if (scan) {
        std::vector<std::filesystem::path> roots(folders.begin(), folders.end());
        if (automatic)
            roots.push_back(gf_installSubPath(communityFolderName));
        for (const auto& root : roots)
            if (!lf_scanFolder(root, found))
                return true;
        if (found.empty()) {
            mainWindow.liveryCount = 0;
            gf_invalidateRegion(headerBand);
            throw UserErrorException(53, "no liveries found");
        }
        lf_saveScan(found);
    } else if (!built) {
        lf_loadScan(found);
    }
    // The indexes point into the catalogue: once built in this program run,
    // both stay as they are across restarts.
    if (!built)
        liveries = std::move(found);
    gf_processScannedLiveries();
    mainWindow.liveryCount = static_cast<std::int64_t>(liveries.size());
    gf_invalidateRegion(headerBand);
    gf_log(fmt::format("{} liveries found", liveries.size()));
    return true;
}

void gf_processScannedLiveries()
{
    if (liveryIndexesBuilt) {
        gf_log("Processing scanned liveries skipped; already done in previous start-up");
        return;
    }
    gf_clearLiveryIndexes();
    for (std::size_t i = 0; i < liveries.size(); ++i) {
        const LiveryData& l = liveries[i];
        if (!l.airline.empty())
            airlineLiveries[l.airline].push_back(i);
        (l.cargo ? anyAirlineCargoLiveries : anyAirlinePassengerLiveries)[l.type].push_back(i);
    }
    gf_buildSimilarTables();
    lf_fillCategoryModels();
    liveryIndexesBuilt = true;
}

void gf_clearLiveryIndexes()
{
    airlineLiveries.clear();
    anyAirlinePassengerLiveries.clear();
    anyAirlineCargoLiveries.clear();
}

} // namespace apv
