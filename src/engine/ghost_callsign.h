#pragma once
// A ghost: a second record the service gives of an aircraft, its callsign
// the aircraft's followed by '_'.
#include <string>

namespace apv {

inline bool gf_isGhostCallsign(const std::string& callsign) { return !callsign.empty() && callsign.back() == '_'; }

} // namespace apv
