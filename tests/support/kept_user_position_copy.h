#pragma once
// The user aircraft's position as the other threads read it (the copy behind
// its lock), put back when the object goes.
#include "shell/user_position_copy.h"

namespace apv::test {

class KeptUserPositionCopy {
public:
    KeptUserPositionCopy() : saved_(gf_userPositionCopy()) {}
    ~KeptUserPositionCopy() { gf_setUserPositionCopy(saved_); }
    KeptUserPositionCopy(const KeptUserPositionCopy&) = delete;
    KeptUserPositionCopy& operator=(const KeptUserPositionCopy&) = delete;

private:
    UserPosition saved_;
};

} // namespace apv::test
