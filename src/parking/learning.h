#pragma once
// Learning from live traffic who stands on which stand of the park airport,
// by day and half hour: real learning of aircraft seen parked, soft learning
// of departures seen without a stand, and the filling of the half hours
// between two sightings. Also the coupled callsigns found in what was learnt.
// Main-loop thread.
#include "foundation/week_slot.h"
#include "records/aircraft.h"

#include <cstdint>
#include <vector>

namespace apv {

// The half hour in which an aircraft was last learnt, one entry per hex id.
struct RecentLearning {
    std::uint32_t hexId = 0;
    std::int32_t halfHour = 0;
};
// Bounded: entries that no longer hold back soft learning make room first,
// then the oldest.
extern std::vector<RecentLearning> recentLearning;
inline constexpr std::size_t recentLearningRoom = 512;

// Per stand, the memory of real and soft learning keeps only what can still
// fill a gap: entries more than this many half hours old are dropped.
inline constexpr int learnMemoryHalfHours = 5;
// A stand holds at most one aircraft at a time: more soft options of one day
// than half hours on a stand are guesses on guesses and are not added.
inline constexpr std::size_t maxSoftOptionsPerDay = 48;

// Real learning of a live aircraft on the stand with that id at `at`; true
// when something was learnt (one stand update counted). Arrivals pass fillGap
// false and leaving false; a parked aircraft about to leave passes both true.
bool gf_addRealOption(std::uint32_t standId, const Act& aircraft, bool fillGap, hh at, bool leaving);
bool lf_addSoftOption(std::uint32_t standId, const Act& aircraft, bool fillGap, hh at);

// The count - 1 half hours before `at` (oldest first) and `at` itself on the option.
void lf_backfillSameDay(hh at, const Act& aircraft, int count, std::uint32_t standId, std::int32_t optionId);
// The count - 1 half hours before `at`, oldest first: those of the day before
// on that day's option, those of at's day on at's option (which holds `at`).
void lf_backfillAcrossMidnight(hh at, const Act& aircraft, int count, std::uint32_t standId,
                               std::int32_t dayBeforeOptionId, std::int32_t optionId);

// Soft learning of a departing live aircraft near the park airport.
void gf_learnSoftStand(const Act& aircraft, bool force);
// The aircraft may be soft-learnt now (not within the two half hours before
// unless forced); records the half hour.
bool lf_softLearningDue(hh at, std::uint32_t hexId, bool force);
// The aircraft was learnt in this half hour (its entry updated or appended).
void gf_noteRecentLearning(std::uint32_t hexId, std::int32_t halfHour);

// Fills callsign1 and callsign2 of the act from the first enabled option of
// at's day around at's half hour (14 half hours each way for a Heavy, else 10)
// whose airline is the act's and whose callsign or coupled callsign is the
// act's callsign (one trailing '_' removed).
void lf_searchForCoupledCsAroundThisTime(hh at, Act& aircraft);

} // namespace apv
