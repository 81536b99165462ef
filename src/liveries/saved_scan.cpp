// Saving and loading the scanned livery list.
#include "liveries/saved_scan.h"

#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/xml_file.h"
#include "liveries/livery_data.h"
#include "liveries/xml_attributes.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <filesystem>
#include <system_error>

namespace apv {

namespace {

// Keeps the scanned livery list in an XML file, so that a later start can load it instead of
// scanning. gf_setAsideSpoiltScan tries the file without throwing and moves one that will not read
// out of the way, while gf_readScannedLiveries throws for such a file. Writer and reader share the
// "liv" node and its attribute names, which must change together. The priority is not stored and
// comes back as 0; cargo is written only when true, so a missing attribute has to read as false.
void lf_appendLiveryNode(pugi::xml_node liveries, const LiveryData& livery)
{
    pugi::xml_node node = liveries.append_child("liv");
    node.append_attribute("airl").set_value(livery.airline.c_str());
    node.append_attribute("type").set_value(livery.type.c_str());
    if (livery.cargo)
        node.append_attribute("cargo").set_value("true");
    node.append_attribute("title").set_value(livery.title.c_str());
    node.append_attribute("atcid").set_value(livery.atcId.c_str());
}

// What keeps the file from being read as a scan, or empty when it reads.
std::string lf_spoiltScanReason()
{
    std::error_code ec;
    if (std::filesystem::is_directory(liveriesScannedFile, ec))
        return "a folder";
    pugi::xml_document doc;
    const pugi::xml_parse_result result = gf_loadXmlFile(doc, liveriesScannedFile);
    if (!result)
        return result.description();
    const pugi::xml_node liveries = doc.child("liveries");
    if (!liveries)
        return "no <liveries> section";
    // One livery node is enough; neither its attributes nor the meta block are looked at here.
    if (!liveries.child("liv"))
        return "no livery";
    return {};
}

} // namespace

bool gf_setAsideSpoiltScan()
{
    std::error_code ec;
    if (!std::filesystem::exists(liveriesScannedFile, ec))
        return false;
    const std::string reason = lf_spoiltScanReason();
    if (reason.empty())
        return false;
    const std::string path = gf_pathText(liveriesScannedFile);
    const std::string bad = path + ".bad";
    // += adds to the whole name, giving LiveriesScanned.xml.bad, where replace_extension would
    // lose the .xml. It works on a temporary copy, so the global path stays unchanged.
    std::filesystem::rename(liveriesScannedFile, Path(liveriesScannedFile) += ".bad", ec);
    if (ec)
        gf_logWarning(fmt::format("\"{}\" is spoilt ({}) and could not be kept as \"{}\": {}; the liveries are "
                                  "scanned again",
                                  path, reason, bad, ec.message()));
    else
        gf_logWarning(
            fmt::format("\"{}\" is spoilt ({}), kept as \"{}\"; the liveries are scanned again", path, reason, bad));
    // True even when the rename failed: the file cannot be used either way and a scan is needed.
    return true;
}

void gf_saveScannedLiveries()
{
    // An empty list leaves an earlier file as it is, instead of replacing it by one without
    // liveries, which could not be loaded.
    if (scannedLiveries.empty())
        return;
    pugi::xml_document doc;
    gf_appendMetaBlock(doc);
    pugi::xml_node root = doc.append_child("liveries");
    for (const LiveryData& livery : scannedLiveries)
        lf_appendLiveryNode(root, livery);
    gf_saveXml(doc, liveriesScannedFile);
    gf_log(fmt::format("{} liveries in {}", scannedLiveries.size(), gf_pathText(liveriesScannedFile)));
}

void gf_readScannedLiveries()
{
    // Cleared first, so a throw for a file that does not load leaves the list empty and not filled
    // with old liveries.
    scannedLiveries.clear();
    const std::string path = gf_pathText(liveriesScannedFile);
    try {
        pugi::xml_document doc;
        if (!gf_loadXmlFile(doc, liveriesScannedFile))
            throw UserErrorException(51, fmt::format("File {} not found", path));
        gf_checkMetaBlock(doc);
        const pugi::xml_node liveries = doc.child("liveries");
        if (!liveries)
            throw UserErrorException(52, fmt::format("{} does not contain a <liveries> section", path));
        // The values are matched by position: airline, type, title, registration, priority, cargo.
        // A change in the order of LiveryData's fields must be made here too.
        for (const pugi::xml_node node : liveries.children("liv"))
            scannedLiveries.push_back({gf_getAttribute(node, "airl"), gf_getAttribute(node, "type"),
                                       gf_getAttribute(node, "title"), gf_getAttribute(node, "atcid"), 0,
                                       gf_getBoolAttribute(node, "cargo")});
    } catch (const pugi::xpath_exception& e) {
        const char* description = e.result().description();
        gf_log(description != nullptr && *description != '\0' ? description : "No error");
        return;
    }
    if (scannedLiveries.empty())
        throw UserErrorException(533, path + " does not contain liveries");
    gf_log(fmt::format("No scan done, {} liveries read from {}", scannedLiveries.size(), path));
}

} // namespace apv
