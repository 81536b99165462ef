// Saving and loading the scanned livery list.
#include "liveries/saved_scan.h"

#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "liveries/livery_data.h"

#include <fmt/format.h>
#include <pugixml.hpp>

namespace apv {

void gf_saveScannedLiveries()
{
    if (scannedLiveries.empty())
        return;
    pugi::xml_document doc;
    gf_appendMetaBlock(doc);
    pugi::xml_node root = doc.append_child("liveries");
    for (const LiveryData& l : scannedLiveries) {
        pugi::xml_node node = root.append_child("liv");
        node.append_attribute("airl").set_value(l.airline.c_str());
        node.append_attribute("type").set_value(l.type.c_str());
        if (l.cargo)
            node.append_attribute("cargo").set_value("true");
        node.append_attribute("title").set_value(l.title.c_str());
        node.append_attribute("atcid").set_value(l.atcId.c_str());
    }
    gf_saveXml(doc, liveriesScannedFile);
    gf_log(fmt::format("{} liveries in {}", scannedLiveries.size(), gf_pathText(liveriesScannedFile)));
}

void gf_readScannedLiveries()
{
    scannedLiveries.clear();
    pugi::xml_document doc;
    if (!doc.load_file(liveriesScannedFile.c_str())) {
        gf_log(fmt::format("\"{}\" cannot be read", gf_pathText(liveriesScannedFile)));
        return;
    }
    for (const pugi::xml_node node : doc.child("liveries").children("liv"))
        scannedLiveries.push_back({node.attribute("airl").value(), node.attribute("type").value(),
                                   node.attribute("title").value(), node.attribute("atcid").value(), 0,
                                   node.attribute("cargo").as_bool()});
    gf_log(fmt::format("No scan done, {} liveries read from {}", scannedLiveries.size(),
                       gf_pathText(liveriesScannedFile)));
}

} // namespace apv
