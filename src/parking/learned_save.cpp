// Saving the park airport's learned stand file.
#include "parking/learned_save.h"

#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/text_files.h"
#include "foundation/time.h"
#include "livetraffic/traffic_reader.h"
#include "parking/app_links.h"
#include "parking/learned_stand_file.h"
#include "parking/park_airports.h"
#include "parking/quality_factor.h"
#include "parking/stand_updates.h"
#include "parking/static_parking.h"
#include "records/stands.h"
#include "shell/status_line.h"
#include "simlink/user_stand.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <mutex>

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
        // A stand with nothing learnt and no change is left out of the file altogether.
        if (!anyLearned && !stand.manual && !stand.radiusChanged && !stand.cargoChanged)
            continue;
        Stand& copy = kept.emplace_back(stand);
        // Works on the copy in kept. A stand kept only for a manual, radius or cargo change ends
        // up with no options.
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

// What an airport learnt while its learned file could not be saved: kept
// for the run, written when the airport is loaded again or left next.
struct UnsavedLearning {
    // Stored at the failure, because gf_parkLearnedApfPath follows the park airport, which may be
    // another one by the time of the retry.
    std::filesystem::path path;
    std::string text; // the learned file as it was to be saved
    std::vector<Stand> stands; // the airport's stands with all they learnt
    std::int32_t updates = 0;
};

// One entry per airport; a later failed save replaces the earlier one.
std::map<std::string, UnsavedLearning> unsavedLearning; // by ICAO code

// False on an exception as well as on a refused write. Empty text, left when building the file
// failed, is never written, so it cannot replace a good file with nothing.
bool lf_writeLearned(const std::filesystem::path& path, const std::string& text)
{
    try {
        std::filesystem::create_directories(path.parent_path());
        return !text.empty() && gf_writeTextFile(text, path, false);
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("exception in gf_saveLearnedApf: {}", e.what()));
        return false;
    }
}

// True lets the caller erase the entry; this function leaves the map alone.
bool lf_saveUnsaved(const UnsavedLearning& kept)
{
    if (!lf_writeLearned(kept.path, kept.text))
        return false;
    gf_log(fmt::format("{} \"{}\" saved with {} update{} kept from an earlier visit", gf_timeOfDayText(),
                       gf_pathText(kept.path), kept.updates, kept.updates == 1 ? "" : "s"));
    return true;
}

} // namespace

std::filesystem::path gf_parkLearnedApfPath() { return lf_learnedApfPath(parkApfPath, parkApfInfo.publisher); }

bool gf_saveLearnedApf()
{
    const std::string time = gf_timeOfDayText();
    const std::filesystem::path path = gf_parkLearnedApfPath();
    const std::string pathText = gf_pathText(path);
    // Stays empty if the building throws; lf_writeLearned then refuses it, and both kinds of
    // failure take the one path below.
    std::string text;
    try {
        text = lf_learnedFile().text(true);
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("exception in gf_saveLearnedApf: {}", e.what()));
    }
    if (!lf_writeLearned(path, text)) {
        gf_showMessage(fmt::format("{} saving \"{}\" did not succeed", time, pathText), true);
        // The airport may be left all the same: what it learnt waits in memory.
        unsavedLearning[parkAirport.code] = {path, std::move(text), stands, standUpdates};
        return false;
    }
    // An older entry must go now, or the next gf_saveUnsavedLearning would write its older text
    // over the file just saved.
    unsavedLearning.erase(parkAirport.code);
    // Asked before the flag is cleared below, since the message reports it. The update count is
    // likewise reset only after the message has used it.
    const bool parametersChanged = gf_callParametersChanged();
    gf_showMessage(fmt::format("{}{} \"{}\" saved with {} update{} {}", time, handmadeApf ? " handmade" : "", pathText,
                               standUpdates, standUpdates == 1 || standUpdates < 0 ? "" : "s",
                               parametersChanged ? "and one or more parameter changes" : ""),
                   true);
    gf_setStandUpdates(0);
    gf_callClearParametersChanged();
    return true;
}

void gf_saveUnsavedLearning()
{
    // The predicate does the writing: an entry is erased when its file was saved and stays for
    // another try when not.
    std::erase_if(unsavedLearning, [](const auto& entry) { return lf_saveUnsaved(entry.second); });
}

void gf_saveUnsavedLearningOf(const std::string& icao)
{
    const auto found = unsavedLearning.find(icao);
    // On failure the entry remains, and gf_takeBackUnsavedLearning can still put its stands back.
    if (found != unsavedLearning.end() && lf_saveUnsaved(found->second))
        unsavedLearning.erase(found);
}

void gf_takeBackUnsavedLearning()
{
    const auto found = unsavedLearning.find(parkAirport.code);
    // The kept stands replace the whole list, so they are taken only if the file just read has as
    // many: 40 kept against 41 read changes nothing, and the entry stays.
    if (found == unsavedLearning.end() || found->second.stands.size() != stands.size())
        return;
    // Stands and count are taken out before the erase, which invalidates found.
    std::vector<Stand> kept = std::move(found->second.stands);
    const std::int32_t updates = found->second.updates;
    unsavedLearning.erase(found);
    for (Stand& s : kept) {
        // Memories and occupancy belong to the earlier visit; what was learnt in the options
        // stays.
        s.realMemory.clear();
        s.softMemory.clear();
        s.planned = s.occupied = s.reserved = s.blocked = false;
    }
    {
        // The clearing above worked on a private list, so the lock is held only while the lists
        // are exchanged.
        std::lock_guard lock(userStandMutex);
        stands = std::move(kept);
    }
    // Restores the count from the failed save, so the next successful one reports these updates
    // too.
    gf_setStandUpdates(updates);
    gf_log(fmt::format("{} takes back {} update{} not yet saved", parkAirport.code, updates, updates == 1 ? "" : "s"));
}

bool gf_hasUnsavedLearning() { return !unsavedLearning.empty(); }

void gf_dropUnsavedLearning() { unsavedLearning.clear(); }

void lf_resetLiveTrafficLookups()
{
    // Emptied first; clearing after the takeover would lose what the client hands over.
    liveTrafficCallsigns.clear();
    liveTrafficIds.clear();
    gf_takeOverTrafficIds();
}

} // namespace apv
