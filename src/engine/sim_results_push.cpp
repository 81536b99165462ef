/*
 * Queues one result under the lock gf_processSimResults works it with.
 */
#include "engine/sim_results_push.h"

#include "simlink/queues.h"

namespace apv {

void gf_pushSimResult(const SimResult& result)
{
    std::lock_guard lock(simResultsMutex);
    simResults.push_back(result);
}

} // namespace apv
