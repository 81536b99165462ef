#pragma once
// The start-up thread's copy of the user aircraft's position. The run start and
// the engine tick write it; the weather and traffic requests read it from their
// reader threads, hence the lock.
#include "shell/user_position.h"

namespace apv {

UserPosition gf_userPositionCopy();
void gf_setUserPositionCopy(const UserPosition& position);

} // namespace apv
