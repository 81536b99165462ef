#pragma once
// Which of the park airport's stands an aircraft stands on, and which one a
// departing aircraft is taken to have come from. Main-loop thread (the user's
// stand, with its own lock, is in simlink/user_stand.h).
#include "foundation/week_slot.h"
#include "records/aircraft.h"
#include "records/stands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace apv {

// An aircraft fits a stand when its half span exceeds the stand's radius by at most 1.8 m.
inline constexpr double standFitToleranceNm = 0.0009719222462203025;
// Within 20 m a stand too small for the aircraft is still its stand, and is widened.
inline constexpr double tightStandNm = 0.010799136069114472;
// A stand whose options know the aircraft counts up to 85 m away.
inline constexpr double optionFallbackNm = 0.0458963282937365;

struct StandCandidate {
    std::string name;
    std::int32_t sizeDifference = 0;
    std::int32_t score = 0; // 1: an option of the stand matches the aircraft
};

// The stand is kept free for the user aircraft (its flag, or reservedStand
// names it): nothing is learnt onto it and no soft choice takes it.
bool gf_isReservedStand(const Stand& stand);


// The free (not occupied) stand an aircraft at position stands on, within
// maxNm, or null; with fallback also a fitting stand within 85 m whose options
// know the aircraft, as long as nothing qualifies within maxNm. Helipads are
// for rotorcraft only and rotorcraft take only helipads. A stand within 20 m
// that is too small for the aircraft is widened to its half span less 1 m
// (one stand update).
Stand* gf_standAtPosition(const LatLon& position, const AircraftInfo& aircraft, double maxNm, bool fallback);

// The stand a departing aircraft is taken to have used at that day and half
// hour, by its kind and size and the stands' options, or null. With retry, an
// airport of at most 10 stands is tried once more for the next half hour. The
// reserved stand is never chosen. std::out_of_range for a half hour above 47.
Stand* gf_chooseStand(hh at, const AircraftInfo& aircraft, bool retry);

// The candidate passes; each appends to candidates.
void lf_standCandidates(hh at, bool gates, const AircraftInfo& aircraft, std::vector<StandCandidate>& candidates);
void lf_cargoStandCandidates(hh at, const AircraftInfo& aircraft, std::vector<StandCandidate>& candidates);
void lf_helicopterStandCandidates(hh at, const AircraftInfo& aircraft, std::vector<StandCandidate>& candidates);
// Best first: higher score, then smaller size difference.
void lf_sortStandCandidates(std::vector<StandCandidate>& candidates);

// (day, slot + 1), after slot 47 slot 0 of the next day (Monday after Sunday).
hh gf_nextHalfHour(hh at);

} // namespace apv
