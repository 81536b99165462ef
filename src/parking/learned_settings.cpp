// The per-airport settings read from a learned stand file.
#include "parking/learned_settings.h"

#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/strings.h"
#include "parking/app_links.h"
#include "parking/stand_file_values.h"
#include "shell/run_state.h"
#include "shell/setting_values.h"
#include "shell/status_line.h"
#include "shell/window_values.h"

#include <fmt/format.h>

#include <optional>

namespace apv {

namespace {

// The range the automatic range takes at the airport.
constexpr double airportRangeNm = 10.0;

template <class T>
void lf_logRead(const std::string& key, const T& value)
{
    gf_logIndented(fmt::format("{:24}: {}", key, value));
}

// A setting the file does not hold keeps its current value and its control is left alone; a value
// in the file replaces it.
void lf_readCheckBox(const pugi::xml_node& document, BoolUIParameter& setting)
{
    const std::optional<bool> value = lf_readApfBool(document, setting.key);
    if (!value)
        return;
    setting.value = *value;
    setting.showCheck();
    lf_logRead(setting.key, *value);
}

// Unlike the check boxes, a file without this key resets the setting, to -1, so a limit from the
// airport before does not linger. The -1 bypasses bounded(), which is applied to file values
// alone.
void lf_readMaxLive(const pugi::xml_node& document)
{
    const std::optional<int> value = lf_readApfInt(document, maxLivePar.key);
    maxLivePar.value = value ? maxLivePar.bounded(*value) : -1;
    gf_showIntValue(maxLivePar);
    if (value)
        lf_logRead(maxLivePar.key, *value);
}

// LATERAL_RANGE and AUTO_RANGE. The range is always derived from the value
// within LATERAL_RANGE's bounds, and that same value is what is kept as the
// manual range and saved back: a file value of 0 or 2000000 must not become a
// range of its own.
void lf_readRange(const pugi::xml_node& document)
{
    std::optional<int> lateral = lf_readApfInt(document, lateralRangePar.key);
    if (lateral) {
        lf_logRead(lateralRangePar.key, *lateral);
        // The log line above shows the raw file value. From here on lateral holds the bounded one,
        // which the manual branch below uses again.
        lateral = lateralRangePar.bounded(*lateral);
        gf_callSetLateralRange(*lateral);
        gf_showIntValue(lateralRangePar);
        // Matters when the file has no AUTO_RANGE: the function then returns early and the range
        // stays editable. Otherwise the enable() further down decides.
        lateralRangePar.enable(true);
    }
    const std::optional<bool> automatic = lf_readApfBool(document, autoRangePar.key);
    if (!automatic)
        return;
    autoRangePar.value = *automatic;
    autoRangePar.showCheck();
    lf_logRead(autoRangePar.key, *automatic);
    lateralRangePar.enable(!*automatic);
    if (*automatic) {
        // The manual range is stored before the automatic range is called, because a later switch
        // back to manual without a LATERAL_RANGE in the file starts from it.
        savedLateralRange = lateralRangePar.value.load();
        gf_callAutoRange();
    } else {
        // With AUTO_RANGE off and no LATERAL_RANGE in the file, the saved manual range is used,
        // bounded once more.
        gf_callSetLateralRange(lateral.value_or(lateralRangePar.bounded(savedLateralRange)));
        gf_showIntValue(lateralRangePar);
        gf_clearMessage();
    }
    // Evaluated after the range calls above, since it reads rangeNm. It is an exact comparison
    // with 10.0, and without AUTO_RANGE in the file the flag is not touched.
    autoRangeAtAirport = *automatic && rangeNm.load() == airportRangeNm;
}

void lf_readParkingPercentage(const pugi::xml_node& document)
{
    const std::optional<int> value = lf_readApfInt(document, parkingPercentagePar.key);
    parkingPercentagePar.value = value ? parkingPercentagePar.bounded(*value) : defaultParkingPercentage;
    gf_showIntValue(parkingPercentagePar);
    if (value)
        lf_logRead(parkingPercentagePar.key, *value);
}

void lf_readMaxFit(const pugi::xml_node& document)
{
    // MAX_FIT_WEEK is looked up only when MAX_FIT is missing. With neither key the current value
    // stays.
    std::optional<int> value = lf_readApfInt(document, maxFitPar.key);
    if (!value)
        value = lf_readApfInt(document, "MAX_FIT_WEEK");
    if (value)
        lf_setMaxFit(*value);
}

} // namespace

void lf_readLearnedSettings(const pugi::xml_node& document)
{
    lf_readCheckBox(document, learnSoftPar);
    lf_readMaxLive(document);
    lf_readRange(document);
    lf_readCheckBox(document, parkFakePar);
    lf_readCheckBox(document, weekPar);
    lf_readCheckBox(document, parkSoftPar);
    lf_readParkingPercentage(document);
    lf_readCheckBox(document, initialLoadOnlyPar);
    lf_readMaxFit(document);
    lf_readCheckBox(document, rtParkTrafficOnlyPar);
}

void lf_setMaxFit(int halfHours)
{
    maxFitPar.value = maxFitPar.bounded(halfHours);
    // The hours come from the bounded value, so both settings agree: 0 gives 0.5 hours, 3 gives
    // 2.0.
    const float hours = static_cast<float>(maxFitPar.value.load()) * 0.5f + 0.5f;
    maxFitFlPar.value = hours;
    gf_showFloatValue(maxFitFlPar);
    gf_logIndented(fmt::format("{:24}: {} (max number of half hours, is {} hrs decimal)", maxFitPar.key,
                               maxFitPar.value.load(), gf_numberText(hours)));
}

} // namespace apv
