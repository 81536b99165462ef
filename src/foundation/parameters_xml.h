#pragma once
// parameters.xml, the parameter elements of the program's XML files and the
// meta block. Saves and removals of parameters.xml are serialised by one
// mutex and replace the file through a temporary file and a rename.
#include "foundation/settings.h"

#include <pugixml.hpp>

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace apv {

// Held by every load-change-store of parameters.xml.
extern std::mutex parametersFileMutex;

// The one path of every parameters.xml load and store: parametersXmlPath,
// unless gf_useParametersXmlPath named another file before the first use
// (tests point it into a folder of their own).
const std::string& gf_parametersXmlPath();
void gf_useParametersXmlPath(std::string path);

// Reads every stored setting at start-up and writes the file anew.
void gf_readParameterFile(const ParameterLists& lists);

// "/parameters/parameter[@name='KEY']". Only for the program's own key
// constants: a key that could break out of the quotes selects nothing.
std::string gf_parameterXPath(std::string_view key);
// The key's element below the first top-level parameters element, or null.
pugi::xml_node gf_findParameterNode(const pugi::xml_node& root, std::string_view key);

bool gf_appendParameterNode(pugi::xml_node parent, std::string_view key, std::string_view value);
bool gf_appendIntParameterNode(pugi::xml_node parent, std::string_view key, int value);
bool gf_appendBoolParameterNode(pugi::xml_node parent, std::string_view key, bool value);

bool gf_appendMetaBlock(pugi::xml_document& doc);
bool gf_checkMetaBlock(const pugi::xml_document& doc);

// The XML library's integer reading (hex after 0x, stops at other text,
// clamps to the int range) or strtod; 0 for a missing element or attribute.
int gf_getIntAttribute(const pugi::xml_node& element, const char* name);
double gf_getDoubleAttribute(const pugi::xml_node& element, const char* name);

// Stores through a temporary file in the same folder and a rename; logs the result.
bool gf_saveXml(const pugi::xml_document& doc, const std::filesystem::path& path);

} // namespace apv
