#pragma once
// The program's entry: one instance, the log, then the window and its loop.
#include "foundation/control_ops.h"

namespace apv {

// The exit code when the log cannot be opened.
inline constexpr int logUnavailableExitCode = 40;
// The exit code of a second instance (-1 as the system passes it on).
inline constexpr int alreadyRunningExitCode = -1;

// Returns -1 at once, touching nothing but a line on stderr, when another
// instance runs; otherwise the message loop's exit code. The command line is not read.
int wWinMain(HINSTANCE instance, HINSTANCE previousInstance, char16_t* commandLine, int showCommand);

// The process's last step: the link thread is joined, output flushed, and the
// process ends without the static destructors that detached threads may still use.
[[noreturn]] void gf_endProcess(int exitCode);

} // namespace apv
