#pragma once
// A numbered stand at a position, for tests that need stands but no stand file.
#include "records/stands.h"

#include <cstdint>
#include <string>

namespace apv::test {

inline Stand standAt(const std::string& name, std::int32_t id, LatLon position)
{
    Stand stand(name, {}, position, 0.0, 0.0, false, false, false);
    stand.id = id;
    return stand;
}

} // namespace apv::test
