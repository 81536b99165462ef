#include "parking/park_airports_write.h"

#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/text_files.h"
#include "parking/park_airports.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace apv {

std::mutex parkAirportsMutex;

namespace {

constexpr const char* fileName = "my_park_airports.txt";

bool lf_updateParkAirportLines(std::string& line, const ParkAirport& front)
{
    const auto fields = gf_splitComma(line);
    if (fields.empty() || fields.front() != front.icao)
        return false;
    line = fmt::format("{},{}", front.icao, front.reservedStand);
    gf_log(fmt::format("{}:{},{} updated stand", fileName, front.icao, front.reservedStand));
    return true;
}

} // namespace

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
            gf_log(fmt::format("{}:{} new entry", fileName, own));
        }
    } else {
        lines = {own};
        gf_log(fmt::format("{} created with {}", fileName, own));
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    OutputFile out;
    if (!out.open(myParkAirportsFile))
        return;
    for (const auto& line : lines)
        out.writeLine(line);
    out.close();
}

} // namespace apv
