#pragma once
// Attribute readers of the program's XML files.
#include <pugixml.hpp>

#include <string>

namespace apv {

// The value of the node's first attribute of that exact name; empty for an
// empty node, a missing attribute or a null value.
std::string gf_getAttribute(const pugi::xml_node& node, const std::string& name);
// True when that attribute's value begins with '1', 't', 'T', 'y' or 'Y'.
bool gf_getBoolAttribute(const pugi::xml_node& node, const std::string& name);

} // namespace apv
