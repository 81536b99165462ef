// Small readers of one stand file for the add-on airport scan.
#include "parking/stand_file_queries.h"

#include "foundation/log.h"
#include "foundation/path_text.h"
#include "foundation/xml_file.h"
#include "parking/stand_file_location.h"
#include "parking/stand_file_values.h"
#include "refdata/download.h"

#include <fmt/format.h>

#include <pugixml.hpp>

#include <optional>

namespace apv {

namespace {

// A maker's name this long or longer tells who made the airport.
constexpr std::size_t knownMakerLength = 4;
constexpr int offlineLearningWeeks = 12;

bool lf_load(pugi::xml_document& document, const std::string& path)
{
    return static_cast<bool>(gf_loadXmlFile(document, gf_utf8Path(path)));
}

} // namespace

std::string gf_readApfPublisher(const std::string& path)
{
    pugi::xml_document document;
    if (!lf_load(document, path))
        return {};
    // A file without a publisher gives the same empty text as one that cannot be loaded.
    return lf_readApfString(document, "publisher").value_or("");
}

std::string gf_readApfPublisherInfo(const std::string& path)
{
    pugi::xml_document document;
    if (!lf_load(document, path))
        return fmt::format("\"{}\" not found", path);
    // A missing publisher also differs from "unknown", since an empty optional is unequal to any
    // string. Only the literal "unknown" leads on to the maker check.
    if (lf_readApfString(document, "publisher") != "unknown")
        return {};
    const std::optional<std::string> manufacturer = lf_readApfString(document, "manufacturer");
    const std::optional<std::string> creator = lf_readApfString(document, "creator");
    const auto known = [](const std::optional<std::string>& name) { return name && name->size() >= knownMakerLength; };
    // One name of at least four characters is enough: "ABCD" counts as known, "ABC" does not. The
    // text below is returned only when both names are missing or shorter.
    if (known(manufacturer) || known(creator))
        return {};
    return fmt::format("{}={}, {}={}", "manufacturer", manufacturer.value_or(""), "creator", creator.value_or(""));
}

bool gf_offlineLearningSuitable(const std::string& icao)
{
    // Held until the function returns, so the temporary file exists while it is parsed and is
    // removed on every path out.
    const std::optional<DownloadedCopy> copy =
        gf_downloadCopy(gf_airportDataBaseUrl(true) + "archive/stock/" + icao + ".xml");
    pugi::xml_document document;
    if (copy && gf_loadXmlFile(document, copy->path())) {
        // An absent value becomes -1 and so counts like a negative one, while 0 is good enough.
        const int real = lf_readApfInt(document, "Qf_real").value_or(-1);
        const int soft = lf_readApfInt(document, "Qf_soft").value_or(-1);
        const std::optional<int> weeks = lf_readApfInt(document, "WEEK");
        // Qf_soft 0 with WEEK 12 is suitable even without Qf_real; WEEK 11 or no WEEK is not. This
        // result is returned without a log line.
        return (real >= 0 || soft >= 0) && weeks && *weeks >= offlineLearningWeeks;
    }
    // Reached only when the download or the parsing failed.
    gf_logWarning(fmt::format("{} Not suitable for offline learning", icao));
    return false;
}

} // namespace apv
