// Equality and order of LiveryData, and the scanned list.
#include "liveries/livery_data.h"

#include <tuple>

namespace apv {

std::list<LiveryData> scannedLiveries;

bool operator==(const LiveryData& a, const LiveryData& b)
{
    return a.title == b.title && a.airline == b.airline && a.type == b.type && a.atcId == b.atcId &&
           a.cargo == b.cargo;
}

bool operator<(const LiveryData& a, const LiveryData& b)
{
    return std::tie(a.airline, a.type, a.atcId, a.title) < std::tie(b.airline, b.type, b.atcId, b.title);
}

} // namespace apv
