// Saving the park airport's learned stand file.
#include "parking/learned_save.h"

#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/time.h"
#include "livetraffic/traffic_reader.h"
#include "parking/app_links.h"
#include "parking/learned_stand_file.h"
#include "parking/park_airports.h"
#include "parking/quality_factor.h"
#include "parking/stand_updates.h"
#include "parking/static_parking.h"
#include "parking/stands.h"
#include "shell/status_line.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

namespace {

// What a learned file keeps of a stand: a hand-made file all of it, any other
// only what was learnt and what was changed. The stands themselves stay whole.
std::vector<Stand> lf_standsToSave()
{
    std::vector<Stand> kept;
    kept.reserve(stands.size());
    for (const Stand& stand : stands) {
        if (handmadeApf) {
            kept.push_back(stand);
            continue;
        }
        const bool anyLearned = std::any_of(stand.options.begin(), stand.options.end(),
                                            [](const StandOption& o) { return o.learned; });
        if (!anyLearned && !stand.manual && !stand.radiusChanged && !stand.cargoChanged)
            continue;
        Stand& copy = kept.emplace_back(stand);
        std::erase_if(copy.options, [](const StandOption& o) { return !o.learned; });
        copy.realMemory.clear();
        copy.softMemory.clear();
    }
    return kept;
}

AirportFile lf_learnedFile()
{
    AirportFile file;
    file.icao = parkAirport.code;
    file.airportName = parkApfInfo.airportName;
    file.publisher = parkApfInfo.publisher;
    file.altitude = parkApfInfo.altitude;
    file.handmade = handmadeApf;
    file.stands = lf_standsToSave();
    if (handmadeApf) {
        const QualityFactors factors = lf_QualityFactor(stands);
        file.qfReal = gf_realQualityFactor(factors);
        file.qfSoft = gf_softQualityFactor(factors);
    }
    return file;
}

} // namespace

std::optional<std::filesystem::path> gf_parkLearnedApfPath()
{
    return lf_learnedApfPath(parkApfPath, parkApfInfo.publisher);
}

bool gf_saveLearnedApf()
{
    const std::string time = gf_timeOfDayText();
    const std::optional<std::filesystem::path> path = gf_parkLearnedApfPath();
    std::string pathText = path ? gf_pathText(*path) : parkAirport.code + ".xml";
    bool saved = false;
    try {
        const AirportFile file = lf_learnedFile();
        if (path) {
            std::filesystem::create_directories(path->parent_path());
            saved = file.write(*path, true);
        } else {
            gf_logWarning(fmt::format("publisher \"{}\" of {} is no folder name: its learned file cannot be saved",
                                      parkApfInfo.publisher, parkApfPath));
        }
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("exception in gf_saveLearnedApf: {}", e.what()));
    }
    if (!saved) {
        gf_showMessage(fmt::format("{} saving \"{}\" did not succeed", time, pathText), true);
        return false;
    }
    const bool parametersChanged = gf_callParametersChanged();
    gf_showMessage(fmt::format("{}{} \"{}\" saved with {} update{} {}", time, handmadeApf ? " handmade" : "", pathText,
                               standUpdates, standUpdates == 1 || standUpdates < 0 ? "" : "s",
                               parametersChanged ? "and one or more parameter changes" : ""),
                   true);
    gf_setStandUpdates(0);
    gf_callClearParametersChanged();
    return true;
}

void lf_resetLiveTrafficLookups()
{
    liveTrafficCallsigns.clear();
    liveTrafficIds.clear();
    gf_takeOverTrafficIds();
}

} // namespace apv
