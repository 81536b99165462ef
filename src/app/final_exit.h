#pragma once
// The exit thread and the restart that it may end with.
#include "shell/exit_request.h"

#include <string>

namespace apv {

// The body of the exit thread; seconds is the restart delay. The entry
// installs it as the exit request's thread body.
void FinalExit(int seconds);

// "Restarting after {} second{}".
std::string gf_restartCountdownText(int secondsLeft);
// The visible countdown before a restart; a new exit request or the user's close ends it.
void lf_restartCountdown(int seconds);
// TIME_SHIFT_DAYS, TIME_SHIFT_HOURS and TIME_SHIFT_MINS back to 0 (within their bounds), stored.
void lf_restoreTimeShiftParameters();

// The state of the ended run set back, so that a restart starts like the first run.
void lf_resetRunState(bool keepScans);

} // namespace apv
