// The park airport's stands, the stand record and finding a stand.
#include "records/stands.h"

#include <algorithm>

namespace apv {

std::vector<Stand> stands;
ApfInfo parkApfInfo;
// Both factors start as -1, meaning none.
QualityFactors parkQualityFactors = gf_qualityFactors(-1, -1);
bool handmadeApf = false;
std::string parkApfPath;

// Takes the radius in metres and keeps it in nautical miles. The id stays 0 until the stand is
// numbered.
Stand::Stand(std::string name, StandOptions options, LatLon position, double heading, double radiusMetres, bool cargo,
             bool ramp, bool heli)
    : options(std::move(options)), name(std::move(name)), position(position), heading(heading),
      radius(radiusMetres * metresToNm), cargo(cargo), ramp(ramp), heli(heli)
{
    realMemory.max_load_factor(1.0f);
    softMemory.max_load_factor(1.0f);
    adjacent.reserve(8);
}

QualityFactors gf_qualityFactors(std::int32_t real, std::int32_t soft)
{
    // Each factor passes through uint32 first: a real factor of -1 widened directly would fill the
    // high half with ones and wipe out the soft one.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(soft)) << 32) | static_cast<std::uint32_t>(real);
}

std::int32_t gf_realQualityFactor(QualityFactors factors)
{
    // The cast drops the high half, and the signed cast brings 0xFFFFFFFF back to -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(factors));
}

std::int32_t gf_softQualityFactor(QualityFactors factors)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(factors >> 32));
}

Stand* gf_standWithId(std::uint32_t id)
{
    const auto found = std::find_if(stands.begin(), stands.end(),
                                    [&](const Stand& s) { return static_cast<std::uint32_t>(s.id) == id; });
    // Points into the vector, so it is valid only until stands is resized or replaced.
    return found == stands.end() ? nullptr : &*found;
}

Stand* gf_findStandByName(const std::string& name)
{
    const auto found = std::find_if(stands.begin(), stands.end(), [&](const Stand& s) { return s.name == name; });
    return found == stands.end() ? nullptr : &*found;
}

std::string gf_standText(std::uint32_t standId)
{
    // Answered before the search, because stands not yet numbered also carry id 0.
    if (standId == 0)
        return "sid==0?";
    const Stand* stand = gf_standWithId(standId);
    return stand == nullptr ? "unknown" : stand->name;
}

} // namespace apv
