#pragma once
// The steps of the start-up that work on files and settings alone.
#include "foundation/settings_objects.h"

#include <cstdint>
#include <string>

namespace apv {

// "APVA must be run from the APVA folder!"
std::string lf_mustRunFromFolderText();
// Throws UserErrorException 41 unless the docs folder is a folder.
void lf_checkDocsFolder();

// The install path of the Community folder itself names the folder that holds
// it: drops a last path component "Community" (either separator) and stores
// the setting; any other value is left alone.
void lf_dropCommunitySuffix(StringParameter& installPath);
// The same on a text; false when there was nothing to drop.
bool lf_withoutCommunitySuffix(std::string& path);

// Creates the data folders and moves the old 2024 learnt files into place.
void lf_createDataFolders();

// The longest wait before the live-traffic service may be visited again.
inline constexpr int revisitHoldLimitSeconds = 2;
// Whole seconds still to wait when the service was last visited at lastVisit
// (seconds since 1970; 0 never): 0 to 2, never more, also for a time ahead of now.
int lf_revisitHoldSeconds(std::int64_t now, std::int64_t lastVisit);
// Shows the holding message and waits, stopping early on an exit or a close.
void lf_holdBeforeRevisit(int seconds);

} // namespace apv
