#pragma once
// Names that the parking uses as one folder below its own: a publisher's
// folder of learned files and of archived stand files on the download server.
#include <string>
#include <string_view>

namespace apv {

// A name that stays one folder on every platform the files travel to: not
// empty, no separator, drive colon or other character Windows reserves, no
// control character, not made of dots, not ending in a dot or blank, and no
// device name (CON, NUL, COM1, LPT1, ... also with an extension).
bool gf_isPlainFolderName(std::string_view name);

// The name made into such a folder name, so that any publisher has a folder
// for its learned files: a reserved or control character becomes '_', dots
// and blanks at the end are dropped ("Example Scenery Inc." gives "Example
// Scenery Inc"), a device name gets a '_' after it, and what is left empty
// becomes "_". A plain folder name stays as it is.
std::string gf_folderNameOf(std::string_view name);

} // namespace apv
