#pragma once
// Random draws: every thread has its own generator, so no draw needs a lock.
#include <random>

namespace apv {

// Seeded once, on the thread's first use, with one value of std::random_device.
// Every random draw, pick and shuffle of the program uses this one.
extern thread_local std::mt19937 threadRandomEngine;

// x plus or minus percent % of x, the sign from one draw (odd: minus); x itself
// when percent is 0 or less. Always draws, so the sequence does not depend on percent.
double gf_plusOrMinusPercent(double x, double percent);

} // namespace apv
