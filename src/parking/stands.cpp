#include "parking/stands.h"

namespace apv {

std::vector<Stand> stands;

} // namespace apv
