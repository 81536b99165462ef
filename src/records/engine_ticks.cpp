#include "records/engine_ticks.h"

namespace apv {

std::atomic<int> engineTicks{0};

} // namespace apv
