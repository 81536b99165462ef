#pragma once
// The per-airport settings of a learned stand file, which override the
// user's settings while the airport is the park airport. Main-loop thread.
#include <pugixml.hpp>

namespace apv {

// The parking percentage of an airport that has no learned file, or whose
// learned file does not say.
inline constexpr int defaultParkingPercentage = 30;

// Takes over every per-airport setting the file holds (clamped to the
// setting's bounds), shows it in its control and logs it as read.
void lf_readLearnedSettings(const pugi::xml_node& document);
// MAX_FIT within its bounds, and MAX_FIT_FL (hours) shown from it.
void lf_setMaxFit(int halfHours);

} // namespace apv
