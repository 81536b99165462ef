#pragma once
// Creating the main window and running the UI thread's message loop.
#include "foundation/control_ops.h"

#include <string>

namespace apv {

// The short name: window title and class name.
inline constexpr const char* shortName = "APVA";

// The exit code when the main window cannot be created.
inline constexpr int windowUnavailableExitCode = 41;

// Creates the window, makes sure the settings folder exists, posts the start
// message and runs the message loop; its exit code, or
// windowUnavailableExitCode without a window.
int initInstance(HINSTANCE instance);
// Reads the saved position, creates the window and shows it.
bool gf_createMainWindow(HINSTANCE instance, const std::string& name);

} // namespace apv
