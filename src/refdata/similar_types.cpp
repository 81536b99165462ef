/*
 * Works out which aircraft types can stand in for one without a livery. The build turns the
 * similar-type groups and the livery catalogue into two tables, the second derived from the first,
 * so the catalogue must be filled before it runs and the look-ups come after. The look-ups shuffle
 * the stored lists in place and return references to them, so the order can differ from call to
 * call.
 */
#include "refdata/similar_types.h"

#include "foundation/log.h"
#include "foundation/strings.h"
#include "foundation/thread_random.h"
#include "refdata/dbase.h"
#include "refdata/livery_queries.h"
#include "refdata/lookups.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

std::unordered_map<std::string, std::vector<std::string>> similarTypesAvailable;
std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::string>>> airlineSimilarTypes;

namespace {

const std::vector<std::string> noTypes;
// Backs the reference gf_similarTypes returns for a random pick; the next pick on the same thread
// overwrites it.
thread_local std::vector<std::string> pickedType;

void lf_shuffle(std::vector<std::string>& list)
{
    if (list.size() >= 2)
        std::shuffle(list.begin(), list.end(), threadRandomEngine);
}

const std::vector<std::string>* lf_modelsOf(AircraftCategory category)
{
    switch (category) {
    case Light:
        return &lightModels;
    case Buzjets:
        return &buzjetsModels;
    case Rotorcraft:
        return &rotorcraftModels;
    default:
        return nullptr;
    }
}

} // namespace

void gf_buildSimilarTables()
{
    // A restart builds again over the catalogue as it is now; nothing of an
    // earlier build may shadow it.
    similarTypesAvailable.clear();
    airlineSimilarTypes.clear();
    std::vector<std::string> lines;
    for (const std::vector<std::string>& group : similarTypeGroups) {
        // For a group A, B, C where only B and C have liveries, the lines are "A,B,C", "B,C" and
        // "C,B"; the leading type needs no livery itself. If only B had one, B's own line would
        // hold no comma and be dropped.
        for (std::size_t m = 0; m < group.size(); ++m) {
            std::string line = group[m];
            for (std::size_t other = 0; other < group.size(); ++other)
                if (other != m && gf_modelHasLivery(group[other]))
                    line += "," + group[other];
            if (line.find(',') != std::string::npos)
                lines.push_back(std::move(line));
        }
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (const std::string& line : lines) {
        std::vector<std::string> pieces = gf_splitComma(line);
        std::string type = pieces.front();
        pieces.erase(pieces.begin());
        // emplace keeps the first line of a type, so with "A,B" and "A,C" from two groups the
        // sorted order leaves A with B alone.
        similarTypesAvailable.emplace(std::move(type), std::move(pieces));
    }
    for (const std::string& code : gf_liveryAirlineCodes()) {
        std::unordered_map<std::string, std::vector<std::string>> byType;
        for (const auto& [type, similar] : similarTypesAvailable) {
            // An airline that has the type gets no entry for it, so gf_airlineSimilarTypes then
            // returns an empty list.
            if (gf_airlineHasModel(code, type))
                continue;
            std::vector<std::string> has;
            for (const std::string& member : similar)
                if (gf_airlineHasModel(code, member))
                    has.push_back(member);
            if (!has.empty())
                byType.emplace(type, std::move(has));
        }
        if (!byType.empty())
            airlineSimilarTypes.emplace(code, std::move(byType));
    }
    gf_log(fmt::format("{} similar model definitions", similarTypesAvailable.size()));
}

const std::vector<std::string>& gf_similarTypes(const std::string& type)
{
    if (auto it = similarTypesAvailable.find(type); it != similarTypesAvailable.end()) {
        lf_shuffle(it->second);
        return it->second;
    }
    const std::vector<std::string>* models = lf_modelsOf(gf_aircraftCategory(type));
    // Large, Heavy and HighPerf have no model list, so such a type gets an empty result here
    // unless a similar group covered it above.
    if (models == nullptr || models->empty())
        return noTypes;
    const std::size_t index = models->size() == 1 ? 0 : threadRandomEngine() % models->size();
    pickedType.assign(1, (*models)[index]);
    return pickedType;
}

const std::vector<std::string>& gf_airlineSimilarTypes(const std::string& airline, const std::string& type)
{
    auto byAirline = airlineSimilarTypes.find(airline);
    if (byAirline == airlineSimilarTypes.end())
        return noTypes;
    auto byType = byAirline->second.find(type);
    if (byType == byAirline->second.end())
        return noTypes;
    lf_shuffle(byType->second);
    return byType->second;
}

} // namespace apv
