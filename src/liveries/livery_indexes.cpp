// The build of the catalogue's indexes from the scanned list.
#include "liveries/livery_indexes.h"

#include "foundation/log.h"
#include "liveries/livery_catalogue.h"
#include "liveries/livery_data.h"
#include "liveries/livery_state.h"
#include "liveries/regcode_titles.h"
#include "refdata/similar_types.h"
#include "shell/main_window.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

// Stays true once a build has gone through to its end, so a later start-up in the same process
// skips the work.
std::atomic<bool> liveryIndexesBuilt{false};

namespace {

// Room for the titles of one type while the lists are built; each stored list
// is then allocated once, at its final size.
constexpr std::size_t typeTitlesRoom = 128;
constexpr std::size_t anyAirlineTitlesRoom = 15000;

} // namespace

// The scanned list is sorted: the liveries of one airline, and within it of
// one type, lie together. A run that comes again out of order (an edited
// saved scan) finds its key taken and is dropped: insertion never replaces.
void lf_buildAirlineIndex()
{
    std::string airline;
    std::string type;
    std::vector<LiveryTitle> titles;
    titles.reserve(typeTitlesRoom);
    TypeTitles types;
    const auto flushTitles = [&] {
        // The guard keeps an empty list from being stored when the airline changes just after the
        // type did. Built from the iterators, the stored list does not take over the spare room of
        // titles.
        if (!titles.empty())
            types.try_emplace(type, titles.begin(), titles.end());
        titles.clear();
    };
    const auto flushTypes = [&] {
        // The titles of the last type must go into types before types is stored. When AFR/A320 is
        // followed by DLH/A320, the type does not change and this call alone saves the AFR titles.
        flushTitles();
        if (!types.empty())
            airlineIndex.try_emplace(airline, std::move(types));
        // try_emplace does not move from types when the airline is taken already, so it is emptied
        // here in either case.
        types = {};
    };
    for (const LiveryData& livery : scannedLiveries) {
        // Must precede the airline test: the titles collected so far belong to the old type, which
        // is overwritten here.
        if (livery.type != type) {
            flushTitles();
            type = livery.type;
        }
        if (livery.airline != airline) {
            flushTypes();
            airline = livery.airline;
        }
        // The kept view outlasts scannedLiveries, which is emptied when the search is done.
        titles.push_back({lf_keepTitle(livery.title), livery.cargo});
    }
    // The last airline has no successor to trigger its flush. With an empty list nothing is
    // stored.
    flushTypes();
}

void lf_splitPaxCargoIndex()
{
    for (const auto& [airline, types] : airlineIndex) {
        TypeTitleViews pax;
        TypeTitleViews cargo;
        for (const auto& [type, titles] : types) {
            // Counted first so that both lists are allocated at their final size: five titles with
            // two cargo reserve 3 and 2.
            const auto cargoCount =
                static_cast<std::size_t>(std::count_if(titles.begin(), titles.end(), [](const LiveryTitle& t) {
                    return t.cargo;
                }));
            std::vector<TitleView> paxTitles;
            std::vector<TitleView> cargoTitles;
            paxTitles.reserve(titles.size() - cargoCount);
            cargoTitles.reserve(cargoCount);
            for (const LiveryTitle& t : titles)
                (t.cargo ? cargoTitles : paxTitles).push_back(t.title);
            // Empty lists and, below, airlines without any are left out, so a type found in one of
            // these indexes has at least one title.
            if (!paxTitles.empty())
                pax.emplace(type, std::move(paxTitles));
            if (!cargoTitles.empty())
                cargo.emplace(type, std::move(cargoTitles));
        }
        if (!pax.empty())
            paxAirlineIndex.emplace(airline, std::move(pax));
        if (!cargo.empty())
            cargoAirlineIndex.emplace(airline, std::move(cargo));
    }
}

void lf_buildAnyAirlineIndex()
{
    struct TypedTitle {
        // A pointer spares a copy of the type for each title; it holds as long as airlineIndex is
        // not changed, which this method does not do.
        const std::string* type; // a key of airlineIndex
        TitleView title;
        bool cargo;
    };
    std::vector<TypedTitle> all;
    for (const auto& [airline, types] : airlineIndex)
        for (const auto& [type, titles] : types)
            for (const LiveryTitle& t : titles)
                all.push_back({&type, t.title, t.cargo});
    // Brings equal types together for the single pass below. The sort is not stable, so the order
    // of titles within a type is not fixed.
    std::sort(all.begin(), all.end(), [](const TypedTitle& a, const TypedTitle& b) { return *a.type < *b.type; });

    std::array<std::vector<TitleView>, 2> lists; // [0] passenger, [1] cargo
    for (auto& list : lists)
        list.reserve(anyAirlineTitlesRoom);
    const std::string* type = nullptr;
    const auto flush = [&] {
        // A type with cargo titles alone gets an entry in [1] and none in [0]. Both lists are
        // emptied but keep their room for the next type.
        for (std::size_t i = 0; i < lists.size(); ++i) {
            if (!lists[i].empty())
                anyAirlineIndex[i].try_emplace(*type, lists[i].begin(), lists[i].end());
            lists[i].clear();
        }
    };
    for (const TypedTitle& record : all) {
        // A null type means that no record has been seen, so there is nothing to flush yet.
        if (type == nullptr || *record.type != *type) {
            if (type != nullptr)
                flush();
            type = record.type;
        }
        lists[record.cargo ? 1 : 0].push_back(record.title);
    }
    // Stores the last type; type is still null when airlineIndex is empty.
    if (type != nullptr)
        flush();
}

void lf_processScannedLiveries(bool built)
{
    if (built) {
        gf_log("Processing scanned liveries skipped; already done in previous start-up");
        return;
    }
    gf_log("\nProcessing scanned liveries");
    mainWindow.liveryCount = static_cast<std::int64_t>(scannedLiveries.size());
    gf_invalidateRegion(headerBand);
    // Insertion does not replace existing keys, so leftovers of an unfinished build would keep
    // their place if the indexes were not emptied first.
    gf_clearLiveryIndexes();
    // Comes before the other builds: it fills airlineIndex, which the split and the any-airline
    // index read, and registers the titles that gf_findTitle can find.
    lf_buildAirlineIndex();
    lf_splitPaxCargoIndex();
    lf_inlineRegcodes();
    lf_processRegcodeFiles();
    gf_log(fmt::format("{} registration codes", regcodeTitles.size()));
    lf_buildAnyAirlineIndex();
    gf_log(fmt::format("{} airlines, {} pax aircraft models and {} cargo aircraft models", airlineIndex.size(),
                       anyAirlineIndex[0].size(), anyAirlineIndex[1].size()));
    gf_buildSimilarTables();
    // The census reads airlineIndex and anyAirlineIndex, so it has to wait until both are built.
    lf_logGenericLiveries();
    for (int category = 0; category <= 5; ++category)
        lf_logCategoryLiveries(category);
    // Set last: if a step above throws, the flag stays false and the next call builds everything
    // anew.
    liveryIndexesBuilt = true;
}

void gf_processScannedLiveries() { lf_processScannedLiveries(liveryIndexesBuilt); }

} // namespace apv
