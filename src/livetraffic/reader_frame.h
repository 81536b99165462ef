#pragma once
// The frame both reader threads run around their polling loops: the running
// count, the header state, the warning by ending code and the stop of the other reader.
#include "livetraffic/rt_client.h"

#include <atomic>
#include <functional>
#include <string_view>

namespace apv {

// The loop returns false when it stopped and leaves an ending code: 9999 stopped
// on request, 100 no integer status, else the service's status; 0 without a GUID.
using ReaderLoop = std::function<bool(int& code)>;

struct ReaderNames {
    std::string_view logName;     // "Weather Reader"
    std::string_view apiName;     // "Weather" in "Weather RT API ..."
    std::string_view stoppedName; // "WeatherReader", for the status line
};

inline constexpr ReaderNames weatherReaderNames{"Weather Reader", "Weather", "WeatherReader"};
inline constexpr ReaderNames trafficReaderNames{"Traffic Reader", "Traffic", "TrafficReader"};

void lf_logConnected(std::string_view readerName);

void lf_readerFrame(const ReaderNames& names, std::atomic<ReaderState>& state, const ReaderLoop& loop,
                    RtClient& other);

} // namespace apv
