#pragma once
// The connections the program makes at its start from a library to the engine
// or the parking above it: the start-up history into the acts, the user's
// stand into the park airports list. Made for a test, undone after it.
#include "engine/traffic_apply.h"
#include "parking/park_airports.h"
#include "records/traffic_handover.h"
#include "simlink/user_stand.h"

namespace apv::test {

class KeptProgramLinks {
public:
    KeptProgramLinks()
        : apply_(gf_setTrafficRecordApply(lf_applyTrafficRecord)),
          recorder_(gf_setReservedStandRecorder(gf_recordReservedStand))
    {
    }
    ~KeptProgramLinks()
    {
        gf_setTrafficRecordApply(apply_);
        gf_setReservedStandRecorder(recorder_);
    }
    KeptProgramLinks(const KeptProgramLinks&) = delete;
    KeptProgramLinks& operator=(const KeptProgramLinks&) = delete;

private:
    TrafficRecordApply apply_;
    ReservedStandRecorder recorder_;
};

} // namespace apv::test
