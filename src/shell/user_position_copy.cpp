/*
 * Keeps one position record under a mutex; both functions copy it whole, so a reader never mixes
 * two updates.
 */
#include "shell/user_position_copy.h"

#include <mutex>

namespace apv {

namespace {
std::mutex positionMutex;
UserPosition userPositionCopy;
} // namespace

UserPosition gf_userPositionCopy()
{
    std::lock_guard lock(positionMutex);
    return userPositionCopy;
}

void gf_setUserPositionCopy(const UserPosition& position)
{
    std::lock_guard lock(positionMutex);
    userPositionCopy = position;
}

} // namespace apv
