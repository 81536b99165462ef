#pragma once
// The count of learnt changes of the park airport's stands since its stand
// file was loaded or its learned file saved; the window shows it. Main-loop
// thread.
#include <cstdint>

namespace apv {

// A positive count makes the learned file be saved when the park airport is left.
extern std::int32_t standUpdates;

// One more change; the window's update count follows.
void gf_countStandUpdate();
// standUpdates := count, and the window with it.
void gf_setStandUpdates(std::int32_t count);

} // namespace apv
