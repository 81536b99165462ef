#pragma once
// A jump in the feed: a report the aircraft cannot have reached since the one
// before at the top speed of its category is a new start, not a race there.
// Main-loop thread (and the traffic reader while it applies the start-up buffer).
#include "records/aircraft.h"
#include "records/traffic_records.h"

namespace apv {

// The record lies farther from the act's latest point than its category flies
// in the time between the two reports.
bool gf_isFeedJump(const Act& act, const LiveRecord& record);
// The act starts anew at the record's point, with one log line: an act not
// yet created or still queued for its creation is placed there, one in the
// simulator is created again there.
void gf_startAnew(Act& act, const LiveRecord& record);

} // namespace apv
