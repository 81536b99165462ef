/*
 * Takes the QNH out of a weather answer and publishes it. gf_applyWeatherQnh reads the value as
 * integer, float or text, brings inch readings to hPa and accepts 930 to 1080. lf_storeQnh then
 * writes it to both clients, currentQnh and the display, which should change together.
 */
#include "livetraffic/qnh.h"

#include "shell/main_window.h"
#include "foundation/int_parse.h"
#include "foundation/log.h"
#include "livetraffic/rt_client.h"
#include "livetraffic/rt_request.h"
#include "livetraffic/traffic_client.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace apv {

std::atomic<std::int32_t> currentQnh{1013};

namespace {

constexpr long long standardQnh = 1013;

void lf_storeQnh(std::int32_t value)
{
    weatherClient.qnh = value;
    trafficClient.qnh.exchange(value);
    currentQnh.exchange(value);
    mainWindow.qnhDisplay = value;
    ReaderState noData = READER_NO_DATA;
    // Moves the state on only from no data; another state stays. The expected value needs a
    // variable because a failed exchange writes the actual state into it.
    mainWindow.weatherState.compare_exchange_strong(noData, READER_OK);
    gf_invalidateRegion(headerBand);
}

// The service's answer for a place without weather: station "UNKN" and the
// standard pressure. It tells nothing, so a real QNH already held stays.
bool lf_placeholderOverHeldQnh(const nlohmann::json& data, long long value)
{
    // Only a 1013 that would replace a different held value can be the placeholder.
    if (value != standardQnh || weatherClient.qnh == standardQnh)
        return false;
    const auto it = data.find("ICAO");
    // An answer without a station name is judged by the station weatherClient holds.
    const std::string station =
        it != data.end() && it->is_string() ? it->get<std::string>() : weatherClient.metarIcao;
    return station == "UNKN";
}

} // namespace

void gf_applyWeatherQnh(nlohmann::json& answer, const std::string& answerText)
{
    long long value = 1013;
    // Adds null members for missing names, which is why answer is not const.
    nlohmann::json& data = answer["data"];
    if (gf_isEmptyJson(data) || gf_isEmptyJson(data["QNH"])) {
        gf_logWarning(fmt::format("No QNH found in {}", answerText));
        return;
    }
    const nlohmann::json& qnh = data["QNH"];
    bool converted = true;
    if (qnh.is_number_integer()) {
        value = qnh.is_number_unsigned() ? static_cast<long long>(qnh.get<unsigned long long>()) : qnh.get<long long>();
    } else if (qnh.is_number_float()) {
        const double d = qnh.get<double>();
        // Far outside any pressure: refused below without a float overflow on the way.
        value = std::fabs(d) < 1e9 ? std::lround(static_cast<float>(d)) : 1000000000;
    } else if (qnh.is_string()) {
        try {
            value = gf_stoi(qnh.get<std::string>());
        } catch (const std::invalid_argument& e) {
            gf_logWarning(fmt::format("QNH string invalid arg: {}", e.what()));
            value = 1013;
            converted = false;
        } catch (const std::out_of_range& e) {
            gf_logWarning(fmt::format("QNH string out of range: {}", e.what()));
            value = 1013;
            converted = false;
        }
    } else {
        gf_logWarning(fmt::format("No QNH found in {}", answerText));
        converted = false;
    }
    // Hundredths of an inch of mercury: 2992 is 1013 hPa.
    if (converted && value > 1080)
        value = std::llround(static_cast<double>(value) * 0.33865307);
    // An inch reading of 3010 arrives here as 1019.
    if (value >= 930 && value <= 1080) {
        if (lf_placeholderOverHeldQnh(data, value)) {
            gf_logWarning(fmt::format("Placeholder QNH of UNKN, {} kept", weatherClient.qnh));
            return;
        }
        // 1013 is stored even when already held, so a first answer of standard pressure still ends
        // the no-data state.
        if (value != weatherClient.qnh || value == 1013)
            lf_storeQnh(static_cast<std::int32_t>(value));
        return;
    }
    // Reports the value after conversion: 1100 counts as inches and shows up as 373.
    gf_logWarning(fmt::format("Strange QNH {} found in {}", value, answerText));
}

} // namespace apv
