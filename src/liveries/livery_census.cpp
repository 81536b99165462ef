// The catalogue's census in the log: the generic liveries and the liveries of
// each category; an optional category without any is switched off.
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "liveries/livery_catalogue.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "records/size_class.h"
#include "refdata/livery_queries.h"
#include "refdata/lookups.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace apv {

namespace {

constexpr std::size_t modelsPerLine = 20;

// Without a generic airline there is no list, as opposed to an empty one. The types come in the
// map's own order, so the caller sorts them.
std::optional<std::vector<std::string>> lf_genericAirlineModels()
{
    const auto generic = airlineIndex.find(std::string(genericAirline));
    if (generic == airlineIndex.end())
        return std::nullopt;
    std::vector<std::string> models;
    models.reserve(generic->second.size());
    for (const auto& entry : generic->second)
        models.push_back(entry.first);
    return models;
}

// std::unique removes only neighbours that are equal, hence the sort before it.
void lf_sortUnique(std::vector<std::string>& models)
{
    std::sort(models.begin(), models.end());
    models.erase(std::unique(models.begin(), models.end()), models.end());
}

// The models, 20 a line; those of the light, business jet and helicopter
// categories are also kept for the random pick of a type.
void lf_logModelList(bool light, bool buzjets, bool rotorcraft, const std::vector<std::string>& models)
{
    std::string line = "  ";
    std::size_t onLine = 0;
    for (const std::string& model : models) {
        // The first flag that is set decides, so a model goes into one list at most; with all
        // three false it is only logged.
        if (light)
            lightModels.push_back(model);
        else if (buzjets)
            buzjetsModels.push_back(model);
        else if (rotorcraft)
            rotorcraftModels.push_back(model);
        line += model;
        line += ',';
        // Each model leaves a comma behind it and the last one is cut before logging. 45 models
        // give lines of 20, 20 and 5.
        if (++onLine == modelsPerLine) {
            line.pop_back();
            gf_log(line);
            line = "  ";
            onLine = 0;
        }
    }
    // Logs the rest; with exactly 40 models nothing is left and no blank line appears.
    if (onLine > 0) {
        line.pop_back();
        gf_log(line);
    }
}

// line is a format text whose one placeholder takes the setting's key.
struct OptionalCategory {
    int category;
    BoolUIParameter* setting;
    const char* line;
};

void lf_switchOffCategory(int category)
{
    static const std::array<OptionalCategory, 3> optional = {{
        {Light, &lightAircraftPar, "{} temporary switched off because you do not have light aircraft installed"},
        {HighPerf, &highPerfAircraftPar,
         "{} temporary switched off because you do not have High Perf aircraft installed"},
        {Rotorcraft, &helicoptersPar, "{} temporary switched off because you do not have Helicopters installed"},
    }};
    // A category outside the table changes nothing.
    for (const OptionalCategory& c : optional) {
        if (c.category != category)
            continue;
        // The setting is saved and the message logged only when it was on, so a start-up that
        // finds it already off does neither.
        if (c.setting->value) {
            c.setting->value = false;
            c.setting->save();
            // fmt checks format texts at compile time; this one comes from the table at run time
            // and needs fmt::runtime.
            gf_log(fmt::format(fmt::runtime(c.line), c.setting->key));
        }
        // Runs for a setting that was off already, too.
        c.setting->enable(false);
    }
}

} // namespace

void lf_logGenericLiveries()
{
    std::optional<std::vector<std::string>> models = lf_genericAirlineModels();
    if (!models) {
        gf_log("No generic liveries");
        return;
    }
    lf_sortUnique(*models);
    const int count = static_cast<int>(models->size());
    gf_log(fmt::format("{} model{} have a generic livery", count, gf_pluralS(count)));
    lf_logModelList(false, false, false, *models);
}

void lf_logCategoryLiveries(int category)
{
    std::array<std::size_t, 2> titleCounts{}; // passenger, cargo
    std::vector<std::string> models;
    // The index is 0 for passenger and 1 for cargo in both arrays. A title listed under two
    // airlines counts twice.
    for (std::size_t i = 0; i < anyAirlineIndex.size(); ++i)
        for (const auto& [type, titles] : anyAirlineIndex[i])
            if (static_cast<int>(gf_aircraftCategory(type)) == category) {
                titleCounts[i] += titles.size();
                models.push_back(type);
            }
    const std::string_view name = gf_sizeClassName(category);
    if (models.empty()) {
        gf_log(fmt::format("Category {}: No livery found", name));
        // Reached only when the category has neither passenger nor cargo liveries; cargo titles
        // alone keep it switched on.
        lf_switchOffCategory(category);
        return;
    }
    const int pax = static_cast<int>(titleCounts[0]);
    const int cargo = static_cast<int>(titleCounts[1]);
    const std::string cargoText =
        cargo == 0 ? std::string() : fmt::format(" and {} cargo liverie{}", cargo, cargo > 1 ? "s" : "");
    gf_log(fmt::format("Category {}: {} pax liverie{}{}", name, pax, pax == 1 ? "" : "s", cargoText));
    // A type with passenger and cargo titles was added once for each; without this it would be
    // listed twice, and twice in the lists for the random pick.
    lf_sortUnique(models);
    lf_logModelList(category == Light, category == Buzjets, category == Rotorcraft, models);
}

} // namespace apv
