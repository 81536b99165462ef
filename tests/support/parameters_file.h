#pragma once
// What a parameters.xml on disk holds for one key.
#include <pugixml.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace apv::test {

inline std::optional<std::string> storedParameter(const std::filesystem::path& file, const std::string& key)
{
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str()))
        return std::nullopt;
    for (const pugi::xml_node p : doc.child("parameters").children("parameter"))
        if (key == p.attribute("name").value())
            return std::string(p.attribute("value").value());
    return std::nullopt;
}

} // namespace apv::test
