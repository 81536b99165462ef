#include "foundation/log.h"

#include "app/exit_request.h"

namespace apv {

// Until the exit sequence lands: log the reason and end the request.
void FinalExit(int seconds)
{
    gf_log("Exiting: " + gf_exitReasonName(exitReason));
    exitRequested = false;
}

} // namespace apv
