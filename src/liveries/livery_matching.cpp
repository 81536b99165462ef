// The livery matching of live and static aircraft.
#include "liveries/livery_matching.h"

#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/thread_random.h"
#include "liveries/livery_catalogue.h"
#include "liveries/livery_data.h"
#include "liveries/regcode_titles.h"
#include "refdata/lookups.h"
#include "refdata/similar_types.h"
#include "simlink/livery_reports.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

std::array<std::atomic<std::uint32_t>, 6> matchesPerStep{};

namespace {

const std::string genericAirlineCode{genericAirline};
const std::string privateAirline = "PVT";

// One match of one aircraft. A title the simulator refused counts as not
// installed; passing one over is remembered, so that a miss it caused is
// told apart from an aircraft no installed livery fits.
struct Match {
    AircraftInfo& aircraft;
    bool refusalSeen = false;
};

std::size_t lf_draw(std::size_t candidates)
{
    return candidates < 2 ? 0 : static_cast<std::size_t>(threadRandomEngine() % candidates);
}

bool lf_isSpecial(TitleView title)
{
    return std::find(specialTitles.begin(), specialTitles.end(), title) != specialTitles.end();
}

// A random title of the list, never a refused one: a refused title drawn
// turns the list into the others, among which the draw is made again; so
// every title that is not refused is drawn alike, and a list without
// refused titles costs no more than one test a draw. A special title belongs
// to the aircraft its registration names: five special draws in a row end in
// a draw among the others, and a list of special titles only gives none.
void lf_pickTitle(Match& match, const std::vector<TitleView>& all)
{
    const std::vector<TitleView>* candidates = &all;
    std::vector<TitleView> kept;
    const auto draw = [&]() -> TitleView {
        const TitleView title = (*candidates)[lf_draw(candidates->size())];
        if (candidates != &all || !gf_isRefusedTitle(title))
            return title;
        match.refusalSeen = true;
        std::copy_if(all.begin(), all.end(), std::back_inserter(kept),
                     [](TitleView t) { return !gf_isRefusedTitle(t); });
        candidates = &kept;
        return kept.empty() ? TitleView{} : kept[lf_draw(kept.size())];
    };
    TitleView& title = match.aircraft.liveryTitle;
    for (int tested = 1;; ++tested) {
        title = draw();
        if (title.empty() || specialTitles.empty() || !lf_isSpecial(title))
            return;
        if (tested == 5)
            break;
    }
    std::vector<TitleView> plain;
    for (const TitleView t : *candidates) {
        if (lf_isSpecial(t))
            continue;
        if (gf_isRefusedTitle(t)) {
            match.refusalSeen = true;
            continue;
        }
        plain.push_back(t);
    }
    title = plain.empty() ? TitleView{} : plain[lf_draw(plain.size())];
}

// Step 1: the one way a special title is given out.
bool lf_matchRegcode(Match& match)
{
    const std::string& registration = match.aircraft.registration;
    if (registration.empty())
        return false;
    for (const std::string& form : gf_registrationVariants(registration)) {
        const auto found = regcodeTitles.find(form);
        if (found == regcodeTitles.end())
            continue;
        if (gf_isRefusedTitle(found->second)) {
            match.refusalSeen = true;
            continue;
        }
        match.aircraft.liveryTitle = found->second;
        break;
    }
    return !match.aircraft.liveryTitle.empty();
}

// The airline's titles of the type; a cargo aircraft without a cargo livery
// takes a passenger one.
bool lf_matchAirlineType(Match& match, const std::string& airline, const std::string& type)
{
    const auto pick = [&](const std::unordered_map<std::string, TypeTitleViews>& index) {
        const auto types = index.find(airline);
        if (types == index.end())
            return;
        const auto titles = types->second.find(type);
        if (titles != types->second.end())
            lf_pickTitle(match, titles->second);
    };
    const bool cargo = match.aircraft.cargo;
    pick(cargo ? cargoAirlineIndex : paxAirlineIndex);
    if (match.aircraft.liveryTitle.empty() && cargo)
        pick(paxAirlineIndex);
    return !match.aircraft.liveryTitle.empty();
}

// Any airline's titles of the type; a cargo aircraft keeps to cargo liveries here.
bool lf_matchAnyAirline(Match& match, const std::string& type)
{
    const TypeTitleViews& index = anyAirlineIndex[match.aircraft.cargo ? 1 : 0];
    if (const auto titles = index.find(type); titles != index.end())
        lf_pickTitle(match, titles->second);
    return !match.aircraft.liveryTitle.empty();
}

bool lf_anyAirlineCategory(std::int32_t category)
{
    return category == Light || category == Buzjets || category == Rotorcraft;
}

// Steps 2 to 6 at the depth given; the step that found a title, 0 for none.
// needAirline: an aircraft without an airline skips the airline steps (a
// live aircraft); a static one tries them, and the registration's airline
// can match there.
int lf_matchBeyondRegistration(Match& match, int depth, bool needAirline)
{
    const AircraftInfo& aircraft = match.aircraft;
    const bool isPrivate = aircraft.airline == privateAirline;
    if (isPrivate && lf_matchAirlineType(match, genericAirlineCode, aircraft.type))
        return 4;
    const std::string airlineOperator = gf_regOperator(aircraft.registration);
    const bool airlineSteps = !needAirline || !aircraft.airline.empty();
    if (airlineSteps) {
        if (lf_matchAirlineType(match, aircraft.airline, aircraft.type))
            return 2;
        if (!airlineOperator.empty() &&
            lf_matchAirlineType(match, gf_regAirline(aircraft.registration), aircraft.type))
            return 2;
    }
    if (depth < 3)
        return 0;
    if (airlineSteps) {
        for (const std::string& type : gf_airlineSimilarTypes(aircraft.airline, aircraft.type))
            if (lf_matchAirlineType(match, aircraft.airline, type))
                return 3;
        if (!airlineOperator.empty()) {
            const std::string registrationAirline = gf_regAirline(aircraft.registration);
            for (const std::string& type : gf_airlineSimilarTypes(aircraft.airline, aircraft.type))
                if (lf_matchAirlineType(match, registrationAirline, type))
                    return 3;
        }
    }
    if (depth == 4 && lf_matchAirlineType(match, genericAirlineCode, aircraft.type))
        return 4;
    if (lf_anyAirlineCategory(aircraft.category)) {
        if (!isPrivate && lf_matchAirlineType(match, genericAirlineCode, aircraft.type))
            return 4;
        if (lf_matchAnyAirline(match, aircraft.type))
            return 5;
        for (const std::string& type : gf_similarTypes(aircraft.type))
            if (lf_matchAnyAirline(match, type))
                return 6;
    }
    return 0;
}

void lf_logMatch(const AircraftInfo& aircraft, int step)
{
    if (logPar.value)
        gf_log(fmt::format("          {} ={}= {}", aircraft.longDisplayText(), step, aircraft.liveryTitle));
}

} // namespace

bool gf_isRefusedTitle(std::string_view title)
{
    return std::find(notCreatedTitles.begin(), notCreatedTitles.end(), title) != notCreatedTitles.end();
}

LiveryMatch gf_matchLiveLivery(AircraftInfo& aircraft)
{
    const int depth = matchingDepthPar.value;
    Match match{aircraft};
    aircraft.liveryTitle = {};
    int step = 0;
    if (lf_matchRegcode(match))
        step = 1;
    else if (depth > 1)
        step = lf_matchBeyondRegistration(match, depth, true);
    if (step == 0)
        return match.refusalSeen ? LiveryMatch::refused : LiveryMatch::notInstalled;
    ++matchesPerStep[static_cast<std::size_t>(step - 1)];
    lf_logMatch(aircraft, step);
    aircraft.fsltlModel = aircraft.liveryTitle.find("FSLTL_") != TitleView::npos;
    return LiveryMatch::found;
}

bool gf_matchStaticLivery(AircraftInfo& aircraft, const Stand& stand)
{
    if (!aircraft.liveryTitle.empty()) {
        if (logPar.value)
            gf_log(fmt::format("          {} =s= {}", aircraft.longDisplayText(), aircraft.liveryTitle));
        return true;
    }
    Match match{aircraft};
    int step = 0;
    if (lf_matchRegcode(match)) {
        step = 1;
    } else {
        aircraft.cargo = stand.cargo;
        const int depth = matchingDepthPar.value;
        if (depth >= 2)
            step = lf_matchBeyondRegistration(match, depth, false);
    }
    if (step != 0)
        lf_logMatch(aircraft, step);
    else if (!match.refusalSeen && logPar.value)
        gf_log(fmt::format("{:8}: {} no livery match ...", stand.name, aircraft.displayText()));
    return step != 0;
}

} // namespace apv
