// The stand an aircraft stands on, and the stand choice for soft learning.
#include "parking/stand_choice.h"

#include "foundation/thread_random.h"
#include "parking/park_airports.h"
#include "parking/stand_updates.h"
#include "records/stand_option.h"
#include "records/stands.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace apv {

namespace {

// Start value of the nearest distances in gf_standAtPosition. A stand must lie closer than this to
// be taken, even when maxNm is larger.
constexpr double noDistanceNm = 900;
constexpr double wideningMarginNm = 0.0005399568034557236; // 1 m
constexpr double smallAircraftHalfSpanNm = 0.009611230689557531; // 17.8 m
constexpr double smallSizeStepNm = 0.00755939524838013;  // 14 m
constexpr double largeSizeStepNm = 0.011339092872570195; // 21 m
constexpr std::size_t candidateRoom = 256;
// Opening bound of each candidate pass: a stand whose size difference is above 100 is not
// appended, even when it is the first to pass the filter.
constexpr std::int32_t noSizeDifference = 100;
constexpr std::size_t smallAirportStands = 10;
// A draw modulo 100 of at least this sends an airliner to the gates first (90 %).
constexpr std::uint32_t rampPercent = 10;

bool lf_fits(const AircraftInfo& aircraft, const Stand& stand)
{
    // Only a stand that is too small can fail. There is no upper limit, so a far larger stand fits
    // too and is merely ranked lower by its size difference.
    return aircraft.halfSpan - stand.radius <= standFitToleranceNm;
}

std::int32_t lf_fittingSizeDifference(const AircraftInfo& aircraft, const Stand& stand)
{
    // The step is coarser for large aircraft, so near sizes count as equal. Half span 17 m on a 25
    // m stand gives 8 / 14 = 0.57, rounded to 1; half span 30 m on a 40 m stand gives 10 / 21 =
    // 0.48, rounded to 0. A stand smaller by the full 1.8 m tolerance still rounds to 0, so stands
    // that pass lf_fits get no negative difference.
    const double step = aircraft.halfSpan <= smallAircraftHalfSpanNm ? smallSizeStepNm : largeSizeStepNm;
    return static_cast<std::int32_t>(std::lround((stand.radius - aircraft.halfSpan) / step));
}

// In nautical miles, as the fitting passes' steps are not: 0 for every stand of
// a real airport.
std::int32_t lf_anySizeDifference(const AircraftInfo& aircraft, const Stand& stand)
{
    return static_cast<std::int32_t>(std::lround(std::fabs(aircraft.halfSpan - stand.radius)));
}

enum class SizeRule { Fitting, AnySize };

// One candidate pass over the stands: a stand that passes the filter is
// appended when it is at least as good as every stand appended before it.
// Without scoring, the score is left out of that comparison.
bool lf_candidatePass(const AircraftInfo& aircraft, SizeRule size, bool scored,
                      const std::function<bool(const Stand&)>& filter, std::vector<StandCandidate>& candidates)
{
    std::int32_t bestSize = noSizeDifference;
    std::int32_t bestScore = 0;
    // The result covers only what this pass adds, so callers can chain passes with || and stop at
    // the first one that finds something.
    const std::size_t before = candidates.size();
    for (const Stand& stand : stands) {
        if (gf_isReservedStand(stand) || !filter(stand))
            continue;
        const std::int32_t difference =
            size == SizeRule::Fitting ? lf_fittingSizeDifference(aircraft, stand) : lf_anySizeDifference(aircraft, stand);
        // Worked out even in an unscored pass, because lf_sortStandCandidates later ranks by it.
        const std::int32_t score = gf_anyOptionMatches(stand.options, aircraft.callsign, aircraft) ? 1 : 0;
        // In a scored pass a stand must be no worse in both values than the last one appended.
        // With (difference, score) in the order (2,0), (1,1), (0,0), the first two are appended
        // and the third is refused for its score despite its better size. Worse early entries stay
        // in the list, so the list needs sorting before its front means anything.
        if (difference > bestSize || (scored && score < bestScore))
            continue;
        candidates.push_back({stand.name, difference, score});
        bestSize = difference;
        bestScore = score;
    }
    return candidates.size() != before;
}

bool lf_gateRule(const Stand& stand, bool gates) { return gates ? !stand.ramp : stand.ramp; }

} // namespace

bool gf_isReservedStand(const Stand& stand)
{
    // Without the test for empty, a stand without a name would count as reserved whenever no
    // reserved stand is set.
    return stand.reserved || (!reservedStand.empty() && stand.name == reservedStand);
}

void Stand::planAndBlockAdjacent()
{
    planned = true;
    // blocked is a flag and not a count, so two planned neighbours leave the same mark as one. Ids
    // that lead to no stand are passed over.
    for (const std::int32_t neighbour : adjacent)
        if (Stand* other = gf_standWithId(static_cast<std::uint32_t>(neighbour)))
            other->blocked = true;
}

void Stand::unplanAndUnblockAdjacent()
{
    // Must be cleared before the loop: the neighbours' own lists lead back to this stand, and
    // while it still counted as planned they would all stay blocked.
    planned = false;
    for (const std::int32_t neighbour : adjacent)
        if (Stand* other = gf_standWithId(static_cast<std::uint32_t>(neighbour)))
            other->blocked = std::any_of(other->adjacent.begin(), other->adjacent.end(), [](std::int32_t id) {
                // A neighbour stays blocked as long as another planned stand overlaps it. If B
                // overlaps A and C and both are planned, unplanning A leaves B blocked through C,
                // and unplanning C then frees it.
                const Stand* next = gf_standWithId(static_cast<std::uint32_t>(id));
                return next != nullptr && next->planned;
            });
}

Stand* gf_standAtPosition(const LatLon& position, const AircraftInfo& aircraft, double maxNm, bool fallback)
{
    Stand* best = nullptr;
    double bestNm = noDistanceNm;
    // Remembers the last too-small stand that became best, so that the end of the search can tell
    // whether the winner needs widening.
    Stand* tight = nullptr;
    Stand* known = nullptr;
    double knownNm = noDistanceNm;
    for (Stand& stand : stands) {
        if (stand.occupied)
            continue;
        const double d = gf_distanceNm(position, stand.position);
        // The nearest stand wins among those that fit or lie within 20 m. A stand that does
        // neither is passed over without touching bestNm, so a fitting one further out can still
        // be found.
        if (d <= maxNm && d < bestNm) {
            if (lf_fits(aircraft, stand)) {
                best = &stand;
                bestNm = d;
                // A fitting stand within maxNm makes the fallback pointless, which saves matching
                // options for the remaining stands. A fallback found earlier does no harm, as
                // known is used only when best is null.
                fallback = false;
            } else if (d <= tightStandNm) {
                best = &stand;
                bestNm = d;
                tight = &stand;
            }
        } else if (fallback && d <= optionFallbackNm && d < knownNm && lf_fits(aircraft, stand) &&
                   gf_anyOptionMatches(stand.options, aircraft.callsign, aircraft)) {
            known = &stand;
            knownNm = d;
        }
    }
    if (best == nullptr)
        best = known;
    // Checked on the winner alone: when the nearest stand is of the wrong kind, the result is null
    // and no stand further away is tried.
    if (best == nullptr || best->heli != (aircraft.category == Rotorcraft))
        return nullptr;
    // False when a nearer fitting stand replaced the tight one later in the loop. Coming after the
    // helipad check, the widening leaves a refused stand as it was.
    if (best == tight) {
        best->radiusChanged = true;
        // Half span 20 m on a 15 m stand makes the radius 19 m. The missing 1 m is within the 1.8
        // m tolerance, so the aircraft fits from now on.
        best->radius = aircraft.halfSpan - wideningMarginNm;
        gf_countStandUpdate();
    }
    return best;
}

void lf_standCandidates(hh at, bool gates, const AircraftInfo& aircraft, std::vector<StandCandidate>& candidates)
{
    const auto usable = [&](const Stand& s) {
        return !s.cargo && !s.heli && lf_gateRule(s, gates) && gf_hhFreeInOptions(s.options, at);
    };
    if (lf_candidatePass(aircraft, SizeRule::Fitting, true,
                         [&](const Stand& s) { return usable(s) && lf_fits(aircraft, s); }, candidates))
        return;
    // Reached only when no usable stand fits; stands that are too small are then accepted.
    lf_candidatePass(aircraft, SizeRule::AnySize, true, usable, candidates);
}

void lf_cargoStandCandidates(hh at, const AircraftInfo& aircraft, std::vector<StandCandidate>& candidates)
{
    const auto free = [&](const Stand& s) { return !s.heli && gf_hhFreeInOptions(s.options, at); };
    const auto cargoFree = [&](const Stand& s) { return s.cargo && free(s); };
    const auto fitting = [&](const std::function<bool(const Stand&)>& f) {
        // f is captured by value because the returned filter outlives the parameter; a reference
        // would dangle.
        return [&aircraft, f](const Stand& s) { return f(s) && lf_fits(aircraft, s); };
    };
    // The order is the preference: a free cargo stand of any size comes before a fitting stand
    // that is not for cargo. Each pass runs only when those before it added nothing.
    if (lf_candidatePass(aircraft, SizeRule::Fitting, true, fitting(cargoFree), candidates) ||
        lf_candidatePass(aircraft, SizeRule::AnySize, true, cargoFree, candidates) ||
        lf_candidatePass(aircraft, SizeRule::Fitting, true, fitting(free), candidates))
        return;
    lf_candidatePass(aircraft, SizeRule::AnySize, true, free, candidates);
}

void lf_helicopterStandCandidates(hh at, const AircraftInfo& aircraft, std::vector<StandCandidate>& candidates)
{
    const auto heliFitting = [&](const Stand& s) { return s.heli && lf_fits(aircraft, s); };
    const auto rampFitting = [&](const Stand& s) { return s.ramp && lf_fits(aircraft, s); };
    const auto free = [&](const std::function<bool(const Stand&)>& f) {
        return [at, f](const Stand& s) { return f(s) && gf_hhFreeInOptions(s.options, at); };
    };
    // The third and fourth passes leave out the half-hour test, so a fitting helipad or ramp stand
    // is still found when the options hold none free. Their filters still demand a fit; AnySize
    // changes only how the difference is measured.
    if (lf_candidatePass(aircraft, SizeRule::Fitting, true, free(heliFitting), candidates) ||
        lf_candidatePass(aircraft, SizeRule::Fitting, true, free(rampFitting), candidates) ||
        lf_candidatePass(aircraft, SizeRule::AnySize, false, heliFitting, candidates))
        return;
    lf_candidatePass(aircraft, SizeRule::AnySize, false, rampFitting, candidates);
}

void lf_sortStandCandidates(std::vector<StandCandidate>& candidates)
{
    // Score comes first: a matching stand three steps too large goes before an exact fit without a
    // match. std::sort keeps no order among equals.
    std::sort(candidates.begin(), candidates.end(), [](const StandCandidate& a, const StandCandidate& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.sizeDifference < b.sizeDifference;
    });
}

hh gf_nextHalfHour(hh at)
{
    // Day 3, slot 20 gives day 3, slot 21; day 7, slot 47 gives day 1, slot 0.
    if (at.halfHour < HalfHourSet::slotCount - 1)
        return {at.day, at.halfHour + 1};
    return {at.day == 7 ? 1 : at.day + 1, 0};
}

Stand* gf_chooseStand(hh at, const AircraftInfo& aircraft, bool retry)
{
    std::vector<StandCandidate> candidates;
    candidates.reserve(candidateRoom);
    // Tested before cargo, so a cargo helicopter is also sent to helipads and ramp stands.
    if (aircraft.category == Rotorcraft) {
        lf_helicopterStandCandidates(at, aircraft, candidates);
    } else if (aircraft.cargo) {
        lf_cargoStandCandidates(at, aircraft, candidates);
    } else if (aircraft.category == Light || aircraft.category == Buzjets || aircraft.airline == "PVT") {
        // These aircraft look at ramp stands only; unlike airliners they get no second search
        // among the gates.
        lf_standCandidates(at, false, aircraft, candidates);
    } else {
        // Airliners mostly use gates; in the United States they always look there first.
        const bool gates = parkAirport.code.rfind('K', 0) == 0 || threadRandomEngine() % 100 >= rampPercent;
        lf_standCandidates(at, gates, aircraft, candidates);
        if (candidates.empty())
            lf_standCandidates(at, !gates, aircraft, candidates);
    }
    if (candidates.empty()) {
        if (retry && stands.size() <= smallAirportStands)
            return gf_chooseStand(gf_nextHalfHour(at), aircraft, false);
        return nullptr;
    }
    // Shuffling makes the choice among equally good stands random. It has to come before the sort,
    // which would otherwise lose its order.
    if (candidates.size() >= 2)
        std::shuffle(candidates.begin(), candidates.end(), threadRandomEngine);
    lf_sortStandCandidates(candidates);
    return gf_findStandByName(candidates.front().name);
}

} // namespace apv
