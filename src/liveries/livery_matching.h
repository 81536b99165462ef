#pragma once
// The choice of an installed livery for an aircraft, in ordered steps the
// setting MATCHING_DEPTH gates: 1 its registration, 2 airline and type,
// 3 airline and a similar type, 4 the generic airline, 5 any airline with the
// type, 6 any airline with a similar type. Main-loop thread only; the summary
// may also run on the exit thread.
#include "records/aircraft.h"
#include "records/stands.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

namespace apv {

enum class LiveryMatch {
    found,
    // Nothing installed fits this aircraft.
    notInstalled,
    // Only titles the simulator has refused to create would fit: good liveries
    // may exist, so the aircraft is no unmatched type.
    refused,
};

// Live aircraft that got a title at each step 1..6, over the whole process.
// Atomic: the summary may read them on another thread while matching goes on.
extern std::array<std::atomic<std::uint32_t>, 6> matchesPerStep;

// The simulator refused to create this title in this run (notCreatedTitles).
bool gf_isRefusedTitle(std::string_view title);

// A live aircraft whose liveryTitle is empty: liveryTitle gets the chosen
// title or stays empty; fsltlModel is set with a title. Refused titles are
// never candidates.
LiveryMatch gf_matchLiveLivery(AircraftInfo& aircraft);
// A static aircraft to stand on stand (its name and cargo flag are read); a
// title already set stays. True when liveryTitle holds a title.
bool gf_matchStaticLivery(AircraftInfo& aircraft, const Stand& stand);

// The matches per step and the liveries the simulator refused, in the log.
void gf_logLiveryMatchingSummary();

} // namespace apv
