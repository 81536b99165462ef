// Attribute readers of the program's XML files.
#include "liveries/xml_attributes.h"

#include <string_view>

namespace apv {

std::string gf_getAttribute(const pugi::xml_node& node, const std::string& name)
{
    if (node.empty())
        return {};
    const pugi::xml_attribute attribute = node.attribute(name.c_str());
    return attribute.empty() ? std::string() : std::string(attribute.value());
}

bool gf_getBoolAttribute(const pugi::xml_node& node, const std::string& name)
{
    const std::string value = gf_getAttribute(node, name);
    // The empty test must come first, as front() needs a character. Only that first one counts:
    // "Yes" and "1" give true, "on", "0" and a missing attribute give false.
    return !value.empty() && std::string_view("1tTyY").find(value.front()) != std::string_view::npos;
}

} // namespace apv
