/*
 * Keeps one shift in three places in step: the day, hour and minute boxes, the weather client and
 * the traffic client. lf_setTimeShift limits the minutes first, so that all three get the same
 * number. Unless quiet, it leaves the removal of aircraft and the new parking computation to
 * request flags.
 */
#include "app/time_shift.h"

#include "app/request_flags.h"
#include "app/settings_controls.h"
#include "shell/status_line.h"
#include "shell/window_values.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "foundation/time_source.h"
#include "livetraffic/rt_client.h"
#include "livetraffic/traffic_client.h"

#include <fmt/format.h>

#include <algorithm>

namespace apv {

void lf_setTimeShift(int minutes, bool quiet)
{
    // A negative shift would ask for traffic of the future.
    minutes = std::max(minutes, 0);
    timeShiftActive = minutes > 0;
    if (minutes > maxTimeShiftMinutes) {
        minutes = maxTimeShiftMinutes;
        gf_log("Time shifting is limited to 4 weeks");
    }
    lf_splitTimeShift(minutes);
    weatherClient.toffset = minutes;
    trafficClient.toffset = minutes;
    if (minutes == 0) {
        gf_showMessage("Time shift = 0", true);
        lf_clearEditText(timeShiftDaysPar.controlId);
        lf_clearEditText(timeShiftHoursPar.controlId);
        lf_clearEditText(timeShiftMinsPar.controlId);
    } else if (!quiet) {
        gf_showMessage(fmt::format("Time shifted {} minute{}", minutes, minutes > 1 ? "s" : ""), true);
    }
    if (!quiet) {
        // The aircraft belong to the main loop's thread: it removes them.
        gf_raiseRequest(timeShiftRemovalRequested);
        gf_raiseRequest(parkingRecomputeRequested);
    }
}

void lf_splitTimeShift(int minutes)
{
    // 1530 minutes give 1 day, then 90 / 60 = 1 hour, and 1530 % 60 = 30 minutes. The limit of
    // 40320 is exactly 28 days.
    const int days = std::clamp(minutes / 1440, 0, 28);
    const int hours = std::clamp((minutes - days * 1440) / 60, 0, 23);
    const int mins = std::clamp(minutes % 60, 0, 59);
    timeShiftDaysPar.set(days);
    gf_showIntValue(timeShiftDaysPar);
    timeShiftHoursPar.set(hours);
    gf_showIntValue(timeShiftHoursPar);
    timeShiftMinsPar.set(mins);
    gf_showIntValue(timeShiftMinsPar);
}

void lf_simTimeToggled()
{
    // The boxes can be typed in only while SIM_TIME is off. Switching it off starts them from a
    // shift of 0, switching it on forgets the last simulator time.
    const bool typed = !simTimePar.value;
    if (!typed) {
        lastSimTimeSeconds = 0;
    } else {
        lf_splitTimeShift(0);
        lf_setTimeShift(0, false);
        lastSimTimeSeconds = simTimeSeconds.load();
    }
    timeShiftDaysPar.enable(typed);
    timeShiftHoursPar.enable(typed);
    timeShiftMinsPar.enable(typed);
}

} // namespace apv
