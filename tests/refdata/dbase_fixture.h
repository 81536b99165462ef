/*
 * Makes the XML text that the data base tests feed to the reader. Small helpers scramble single
 * values or comma lists, and a struct keeps ready sections in order, lets a test drop or add some,
 * and joins them into one text. The changes return the object itself, so they can be chained
 * before the text is rendered.
 */
#pragma once
// Builds dbase.xml texts the way the download server's files are made:
// scrambled where the reader descrambles.
#include "foundation/scrambling.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

namespace apv::test {

// Scrambles item by item and leaves the commas plain, so a list can be split before its pieces are
// descrambled.
inline std::string scrambledList(ScrambleScheme scheme, const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : ",") + gf_scramble(scheme, item);
    return out;
}

inline std::string T(const std::vector<std::string>& items) { return scrambledList(ScrambleScheme::text, items); }
inline std::string A(const std::vector<std::string>& items) { return scrambledList(ScrambleScheme::airline, items); }
inline std::string R(const std::string& reg) { return gf_scramble(ScrambleScheme::regcode, reg); }

// The required sections of a small data base, by section name; a test drops
// or replaces entries before it renders them.
struct DbaseText {
    // A vector of pairs keeps the sections in this order. The last two hold plain text, the others
    // scrambled codes.
    std::vector<std::pair<std::string, std::string>> sections = {
        {"aircrafts", "<aircrafts><aircraft types=\"" + T({"A320", "A321", "B738", "B77W", "A388", "C172", "E190", "EC35",
                                                           "CL60", "F16", "DH8D"}) +
                          "\"/></aircrafts>"},
        {"high_performance", "<high_performance><hpf types=\"" + T({"F16"}) + "\"/></high_performance>"},
        {"heavy", "<heavy><hvy types=\"" + T({"B77W", "A388"}) + "\"/></heavy>"},
        {"large", "<large><lar types=\"" + T({"A320", "A321", "B738", "E190", "DH8D"}) + "\"/></large>"},
        {"buzjet", "<buzjet><bzj types=\"" + T({"CL60"}) + "\"/></buzjet>"},
        {"rotorcraft", "<rotorcraft><rot types=\"" + T({"EC35"}) + "\"/></rotorcraft>"},
        {"cargo_types", "<cargo_types><cargo_type types=\"" + T({"B77F"}) + "\"/></cargo_types>"},
        {"ICAO_airlines", "<ICAO_airlines><ICAO codes=\"" + A({"DLH", "BAW", "KLM"}) + "\"/></ICAO_airlines>"},
        {"cargo_operators", "<cargo_operators><ICAO codes=\"" + A({"FDX", "UPS"}) + "\"/></cargo_operators>"},
        {"PVT_fixes", "<PVT_fixes><fx types=\"PRIVATE,PVT\"/></PVT_fixes>"},
        {"simaddons20", "<simaddons20><simaddon20 arpts=\"EDDF,EGLL\"/></simaddons20>"},
    };

    // A name that isn't there removes nothing and gives no error, so a misspelt one leaves the
    // text complete.
    DbaseText& without(const std::string& name)
    {
        std::erase_if(sections, [&](const auto& s) { return s.first == name; });
        return *this;
    }
    // Added sections go to the end under the name "extra". To replace one, drop it with without()
    // first, or the text holds both.
    DbaseText& with(const std::string& xml)
    {
        sections.emplace_back("extra", xml);
        return *this;
    }
    // The sections stand side by side without a common root. The header with its line end is 22
    // characters long, and a test cuts it off by that number.
    std::string text() const
    {
        std::string out = "<?xml version=\"1.0\"?>\n";
        for (const auto& [name, xml] : sections)
            out += xml + "\n";
        return out;
    }
};

} // namespace apv::test
