#pragma once
// The automatic live-traffic range: small on the ground and near the park
// airport, wider on the way there, large at cruise heights.
#include "foundation/geodesy.h"
#include "simlink/user_position.h"

#include <optional>

namespace apv {

// AUTO_RANGE's work (the callers test the setting): the range for the user
// aircraft's present situation into LATERAL_RANGE (not saved), rangeNm,
// rangeMeters and autoRangeAtAirport; a changed LATERAL_RANGE is shown in its
// box and the query box follows it. Start-up thread.
void gf_autoRange();

// What the choice looks at.
struct RangeSituation {
    bool onGround = false;
    double altitudeFeet = 0.0;
    int aboveHeightFeet = 0;   // AUTO_RANGE_ABOVE_HEIGHT
    int airportHeightFeet = 0; // AIRPORT_HEIGHT
    // To the first park airport; 10000 when there is none.
    double distanceNm = 10000.0;
};

struct RangeChoice {
    int lateralRange = 0; // within LATERAL_RANGE's bounds
    double rangeNm = 0.0;
    int rangeMeters = 0;
};

// The first row of the range table that matches; lateralRange is brought
// into [minimum, maximum].
RangeChoice gf_chooseRange(const RangeSituation& situation, int minimum, int maximum);

// Stores a choice in LATERAL_RANGE (for this run only, not saved), rangeNm,
// rangeMeters and autoRangeAtAirport (with AUTO_RANGE on and 10 nm). True
// when LATERAL_RANGE changed.
bool gf_applyRange(const RangeChoice& choice);

// The situation of the user aircraft at user, with the heights of
// AUTO_RANGE_ABOVE_HEIGHT and AIRPORT_HEIGHT and the distance to the first
// park airport (none: 10000 nm).
RangeSituation gf_rangeSituation(const UserPosition& user, bool onGround,
                                 const std::optional<LatLon>& firstParkAirport);

} // namespace apv
