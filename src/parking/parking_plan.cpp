// The static parking plan and its first computation after a park airport was loaded.
#include "parking/parking_plan.h"

#include "engine/parked_limits.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "foundation/time.h"
#include "livetraffic/parked_traffic.h"
#include "parking/app_links.h"
#include "parking/learned_save.h"
#include "parking/park_airports.h"
#include "parking/parked_traffic_plan.h"
#include "parking/plan_search.h"
#include "parking/stand_choice.h"
#include "parking/static_creation.h"
#include "parking/static_parking.h"
#include "parking/static_renewal.h"
#include "records/stands.h"
#include "shell/main_window.h"
#include "shell/setting_values.h"
#include "shell/status_line.h"
#include "shell/user_position_copy.h"
#include "simlink/user_stand.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace apv {

// Filled by the parked traffic first and by the learnt options after it. The order changes on the
// way: youngest first while surplus entries are cut off, oldest first once the plan is ready.
std::vector<ParkingPlanEntry> parkingPlan;

namespace {

// Room reserved up front to save reallocations; neither number is a limit.
constexpr std::size_t stayingRoom = 256;
constexpr std::size_t liveStayersRoom = 64;


} // namespace

void gf_sortPlanByAgeAscending()
{
    std::stable_sort(parkingPlan.begin(), parkingPlan.end(),
                     [](const ParkingPlanEntry& a, const ParkingPlanEntry& b) { return a.age < b.age; });
}

void gf_sortPlanByAgeDescending()
{
    std::stable_sort(parkingPlan.begin(), parkingPlan.end(),
                     [](const ParkingPlanEntry& a, const ParkingPlanEntry& b) { return a.age > b.age; });
}

// Half an hour is added, so 3 gives 3 * 0.5 + 0.5 = 2 hours.
std::string gf_hoursText(int halfHours) { return gf_numberText(static_cast<float>(halfHours) * 0.5f + 0.5f); }

hh lf_logDayLine()
{
    // Read once and returned, so that the caller plans for the same half hour that the log shows.
    const hh now = currentHh.load();
    gf_log(fmt::format("\n{} (utc) It is day {} ({}), {} hours", gf_clockText(), now.day, gf_dayName(now.day),
                       gf_hoursText(now.halfHour)));
    return now;
}

void gf_markReservedStands()
{
    if (Stand* stand = gf_findStandByName(reservedStand))
        stand->reserved = true;
    const UserPosition user = gf_userPositionCopy();
    const std::string userStand = gf_userStandName({user.latitude, user.longitude});
    // An empty name means that there is no stand to look up. Both names may lead to the same
    // stand, which does no harm, as the mark is only set.
    if (Stand* stand = userStand.empty() ? nullptr : gf_findStandByName(userStand))
        stand->reserved = true;
}

void gf_startPlanMarks()
{
    for (Stand& stand : stands) {
        stand.planned = false;
        stand.reserved = false;
        stand.blocked = false;
        // A refusal holds for one plan: every option may be planned again.
        for (StandOption& option : stand.options)
            option.refused = false;
    }
    // Has to follow the loop, which clears the reserved mark of every stand.
    gf_markReservedStands();
}

void gf_startStaticParking()
{
    const hh now = lf_logDayLine();
    gf_showMessage("Making changes to airport parking parameters is disabled while static parking takes place ...",
                   false);
    // Everything left from the previous plan goes first. The vectors that are filled again get
    // their room back in the same step.
    parkingPlan.clear();
    stayingStatics.clear();
    stayingStatics.reserve(stayingRoom);
    staticsToRemove.clear();
    liveStayers.clear();
    liveStayers.reserve(liveStayersRoom);
    // This plan follows RT_PARKTRAFFIC_ONLY as it is now: a toggle before it
    // is no toggle for the next renewal.
    gf_callClearParkTrafficOnlyChanged();

    mainWindow.averageFitStatic = -1.0f;
    mainWindow.averageFitLive = -1.0f;
    mainWindow.staticMark = false;
    gf_invalidateRegion(parkingBand);

    lf_resetLiveTrafficLookups();

    // Needed before any planning: stands still marked planned or blocked by an earlier plan would
    // be passed over by the search.
    gf_startPlanMarks();
    gf_enableParkingControls();

    // Parked traffic comes before the learnt options, so it has first choice of the stands and its
    // entries count towards the wanted number. When the fetch returns false the plan starts empty.
    if (gf_fetchParkedTraffic())
        lf_planParkedTraffic();

    // With parked traffic only, the plan is neither filled up nor cut to the wanted number.
    if (!rtParkTrafficOnlyPar.value) {
        const int fromPt = static_cast<int>(parkingPlan.size());
        gf_log(fmt::format("{} parking position{} from PT", fromPt, fromPt == 1 ? "" : "s"));
        const int wanted = gf_wantedStatics();
        if (wanted > static_cast<int>(parkingPlan.size()))
            lf_fillPlan(now, wanted, static_cast<int>(parkingPlan.size()));
        gf_sortPlanByAgeAscending();
        // Ascending age puts the oldest at the back, so they are cut first: 23 entries with 20
        // wanted lose the three oldest. A negative wanted number is taken as 0, because the loop
        // would otherwise call pop_back on an empty plan.
        while (static_cast<int>(parkingPlan.size()) > std::max(wanted, 0))
            parkingPlan.pop_back();
    }

    if (parkingPlan.empty()) {
        gf_log("no parking positions found");
        gf_reenableParkingControls();
        return;
    }
    const int size = static_cast<int>(parkingPlan.size());
    if (rtParkTrafficOnlyPar.value) {
        gf_log(fmt::format("{} positions from RT parktraffic only\n", size));
    } else {
        // 30 entries on 120 stands give 25 percent; without stands the division is skipped.
        const long percent = stands.empty() ? 0 : std::lround(size * 100.0 / static_cast<double>(stands.size()));
        gf_log(fmt::format("{} positions ({}% vs wanted {}%, with Max fit={} hours)\n", size, percent,
                           parkingPercentagePar.value, gf_hoursText(maxFitPar.value)));
    }
    // The engine places from the back, so the order is turned round to bring the freshest aircraft
    // in first.
    gf_sortPlanByAgeDescending();
    gf_disableParkingControls();
}

} // namespace apv
