// Writing the front entry of the park airports list into my_park_airports.txt.
#include "parking/park_airports_write.h"

#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/text_files.h"
#include "parking/garbage_lines.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace apv {

std::mutex parkAirportsMutex;

namespace {

std::string lf_firstField(const std::string& line)
{
    const std::vector<std::string> fields = gf_splitComma(line);
    return fields.empty() ? std::string() : fields.front();
}

bool lf_updateParkAirportLines(std::string& line, const ParkAirport& front)
{
    if (lf_firstField(line) != front.icao)
        return false;
    line = fmt::format("{},{}", front.icao, front.reservedStand);
    gf_log(fmt::format("{}:{},{} updated stand", parkAirportsFileText, front.icao, front.reservedStand));
    return true;
}

// The reader takes the first line of an airport and passes over the later
// ones: they are dropped, as are lines without a field and lines that are no
// text. Other lines the reader refuses stay as the user wrote them.
void lf_keepFirstLineOfEachAirport(std::vector<std::string>& lines)
{
    std::set<std::string> seen;
    std::erase_if(lines, [&](const std::string& line) {
        if (gf_isGarbageLine(line))
            return true;
        std::vector<std::string> fields = gf_splitComma(line);
        if (!fields.empty() && fields.back().empty())
            fields.pop_back();
        if (fields.empty())
            return true;
        return fields.size() <= 2 && !seen.insert(fields.front()).second;
    });
}

} // namespace

bool gf_isStorableStandName(const std::string& name)
{
    if (name.find(',') == std::string::npos)
        return true;
    gf_logWarning(fmt::format("stand name \"{}\" holds a ',' and cannot be kept as a reserved stand in {}", name,
                              parkAirportsFileText));
    return false;
}

void gf_writeParkAirports()
{
    const ParkAirport& front = parkAirports.front();
    const std::string own = front.reservedStand.empty() ? front.icao : front.icao + "," + front.reservedStand;
    std::vector<std::string> lines;
    if (InputFile in; in.open(myParkAirportsFile)) {
        in.readAllLines(lines);
        const bool updated = std::any_of(lines.begin(), lines.end(),
                                         [&](std::string& l) { return lf_updateParkAirportLines(l, front); });
        if (!updated) {
            lines.insert(lines.begin(), own);
            gf_log(fmt::format("{}:{} new entry", parkAirportsFileText, own));
        }
    } else {
        lines = {own};
        gf_log(fmt::format("{} created with {}", parkAirportsFileText, own));
    }
    lf_keepFirstLineOfEachAirport(lines);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (!gf_writeLineVector(lines, myParkAirportsFile))
        gf_logWarning(fmt::format("{} could not be written", parkAirportsFileText));
}

} // namespace apv
