// Loading an XML file that may not be a file at all.
#pragma once

#include <pugixml.hpp>

#include <filesystem>

namespace apv {

// doc.load_file, but a folder or other non-regular file in place of the file
// is an I/O error without a read: pugixml would take a folder's size as 2^63
// bytes and ask for that much memory.
pugi::xml_parse_result gf_loadXmlFile(pugi::xml_document& doc, const std::filesystem::path& path);

} // namespace apv
