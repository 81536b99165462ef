/*
 * Queues reports for the engine, each push holding the lock for one append.
 */
#include "records/sim_results_push.h"

namespace apv {

std::mutex simResultsMutex;
std::vector<SimResult> simResults;

void gf_pushSimResult(const SimResult& result)
{
    std::lock_guard lock(simResultsMutex);
    simResults.push_back(result);
}

} // namespace apv
