// The catalogue's indexes, its titles, and the look-ups of its titles.
#include "liveries/livery_catalogue.h"

#include "liveries/regcode_titles.h"
#include "refdata/livery_queries.h"

#include <unordered_set>

namespace apv {

std::unordered_map<std::string, TypeTitles> airlineIndex;
std::unordered_map<std::string, TypeTitleViews> paxAirlineIndex;
std::unordered_map<std::string, TypeTitleViews> cargoAirlineIndex;
std::array<TypeTitleViews, 2> anyAirlineIndex;

namespace {

// Node-based: a title keeps its place while others are added. Aircraft of an
// ending run, queued creations and refused titles may still view a title
// when the next start-up builds the indexes anew, so nothing is ever erased;
// a rebuild only adds the titles it has not seen.
std::unordered_set<std::string> catalogueTitles;
// The titles of the catalogue built last.
std::unordered_set<TitleView> installedTitles;

} // namespace

TitleView lf_keepTitle(const std::string& title)
{
    const TitleView view = *catalogueTitles.insert(title).first;
    installedTitles.insert(view);
    return view;
}

TitleView gf_findTitle(std::string_view text)
{
    const auto found = installedTitles.find(text);
    return found == installedTitles.end() ? TitleView{} : *found;
}

void gf_clearLiveryIndexes()
{
    airlineIndex.clear();
    paxAirlineIndex.clear();
    cargoAirlineIndex.clear();
    for (TypeTitleViews& types : anyAirlineIndex)
        types.clear();
    lightModels.clear();
    buzjetsModels.clear();
    rotorcraftModels.clear();
    regcodeTitles.clear();
    specialTitles.clear();
    installedTitles.clear();
}

} // namespace apv
