#pragma once
// SIGINT, SIGTERM and SIGHUP reach the program as the user's close of the main
// window; a signal during an exit never cuts it short.

namespace apv {

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread, and so in every thread it
// starts afterwards, and starts a detached thread that takes them one by one
// and posts WM_CLOSE to the main window (waiting for the window when a signal
// comes before it exists). Call it first thing, before any other thread starts.
void gf_routeCloseSignals();

// The number of close signals handed to the window so far.
int gf_closeSignalsTaken();

} // namespace apv
