#pragma once
// The livery catalogue: the installed titles indexed by airline and type,
// passenger or cargo, and by type for any airline. Built once per program
// run on the start-up thread, then only read (by the main-loop thread).
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace apv {

// A non-owning view of an installed title. Every view the catalogue hands out
// (the indexes, the registration codes, an aircraft's liveryTitle, a creation
// request) points into catalogueTitles, which keeps every title for the rest
// of the process: a rebuild of the indexes never leaves a view dangling.
using TitleView = std::string_view;

struct LiveryTitle {
    TitleView title;
    bool cargo = false;
};

// type -> titles, in the order of the scanned list.
using TypeTitles = std::unordered_map<std::string, std::vector<LiveryTitle>>;
using TypeTitleViews = std::unordered_map<std::string, std::vector<TitleView>>;

// airline -> type -> every livery.
extern std::unordered_map<std::string, TypeTitles> airlineIndex;
// The same, passenger titles only and cargo titles only.
extern std::unordered_map<std::string, TypeTitleViews> paxAirlineIndex;
extern std::unordered_map<std::string, TypeTitleViews> cargoAirlineIndex;
// [0] passenger, [1] cargo: type -> the titles of every airline; a title
// listed under two airlines is there twice.
extern std::array<TypeTitleViews, 2> anyAirlineIndex;

// The titles of every catalogue built in this process; never emptied.
TitleView lf_keepTitle(const std::string& title);

// The view of the installed title equal to text; empty when it is not installed.
TitleView gf_findTitle(std::string_view text);

// Empties every index (and the registration codes, which view the titles);
// the titles themselves stay.
void gf_clearLiveryIndexes();

} // namespace apv
