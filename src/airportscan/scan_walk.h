#pragma once
// The walk of one add-on package folder on the start-up thread: which
// entries it passes over, which BGL files become tasks, and the waiting for
// those tasks.
#include <filesystem>
#include <string>

namespace apv {

// The body of a candidate file's task; it lowers scanTasksRunning when it ends.
using BglTask = void (*)(const std::filesystem::path& bglFile);

// The walk neither examines nor enters the entry: a path of 250 characters or
// more, or one that holds a text of the skip list (aircraft, tutorials, AI
// traffic packages and the like).
bool lf_isSkippedScanPath(const std::string& pathText);
// ".BGL" or ".bgl", no other spelling.
bool lf_isBglFile(const std::string& extension);

// An empty text does nothing; a missing folder or a file is shown and skipped.
void lf_scanAddonFolder(const std::string& folder);
// Walks the folder with a task per candidate BGL file; a walk that did not
// reach its end leaves the scan incomplete (addonScanWalkComplete).
void lf_scanFolderBgls(const std::filesystem::path& folder);

// The walk itself: false when an exit or close stopped it or its directory
// iterator failed. The tasks it started have ended when it returns.
// Unreadable folders are logged and passed over; links to folders are
// followed once each, unless they lead into the walked folder or above it.
bool lf_walkFolderBgls(const std::filesystem::path& folder, BglTask task);

} // namespace apv
