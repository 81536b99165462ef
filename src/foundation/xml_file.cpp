// Loading an XML file that may not be a file at all.
#include "foundation/xml_file.h"

namespace apv {

pugi::xml_parse_result gf_loadXmlFile(pugi::xml_document& doc, const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        doc.reset();
        pugi::xml_parse_result refused;
        refused.status = pugi::status_io_error;
        return refused;
    }
    return doc.load_file(path.c_str());
}

} // namespace apv
