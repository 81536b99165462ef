// apva-scramble: scrambles the fields of a data file that the program reads
// back through gf_descrambleRegcode, gf_descrambleAirline and
// gf_descrambleText. Used to make the reference data base, AIG-regcodes.xml
// and test fixtures.
//
//   apva-scramble IN.xml OUT.xml
//       Copies IN to OUT with these attributes scrambled (list attributes piece
//       by piece between commas, pieces trimmed; empty pieces stay empty):
//         dbase.xml    aircrafts/aircraft, high_performance/hpf, heavy/hvy,
//                      large/lar, buzjet/bzj, rotorcraft/rot, cargo_types/cargo_type,
//                      similar_types/similar: types (type scheme)
//                      ICAO_airlines/ICAO, cargo_operators/ICAO: codes (airline scheme)
//                      wingspans/wingspan: type (type scheme)
//                      dbase/db: reg (registration scheme), airl and opr (airline
//                      scheme), type (type scheme); empty attributes stay empty
//         AIG file     AIG-regcodes/livery: reg (registration scheme, a list)
//       Sections are top-level elements (dbase.xml has no root element). A
//       piece already in scrambled form is left alone, so a second run changes
//       nothing. IN and OUT may be the same file; OUT is replaced whole.
//   apva-scramble --value SCHEME TEXT
//       Prints the scrambled form of TEXT; SCHEME is regcode, airline or text.
//   apva-scramble --plain SCHEME FIELD
//       Prints the plain text of a scrambled FIELD; exit code 1 when it is not
//       in scrambled form or cannot be decoded.
//
// Exit codes: 0 done, 1 a file could not be read or written, 2 wrong arguments.
#include "foundation/path_text.h"
#include "foundation/scrambling.h"
#include "foundation/text_files.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using apv::ScrambleScheme;

struct ScrambledAttribute {
    const char* section;
    const char* element;
    const char* attribute;
    ScrambleScheme scheme;
    bool list;
};

constexpr ScrambledAttribute scrambledAttributes[] = {
    {"aircrafts", "aircraft", "types", ScrambleScheme::text, true},
    {"high_performance", "hpf", "types", ScrambleScheme::text, true},
    {"heavy", "hvy", "types", ScrambleScheme::text, true},
    {"large", "lar", "types", ScrambleScheme::text, true},
    {"buzjet", "bzj", "types", ScrambleScheme::text, true},
    {"rotorcraft", "rot", "types", ScrambleScheme::text, true},
    {"cargo_types", "cargo_type", "types", ScrambleScheme::text, true},
    {"similar_types", "similar", "types", ScrambleScheme::text, true},
    {"ICAO_airlines", "ICAO", "codes", ScrambleScheme::airline, true},
    {"cargo_operators", "ICAO", "codes", ScrambleScheme::airline, true},
    {"wingspans", "wingspan", "type", ScrambleScheme::text, false},
    {"dbase", "db", "reg", ScrambleScheme::regcode, false},
    {"dbase", "db", "airl", ScrambleScheme::airline, false},
    {"dbase", "db", "opr", ScrambleScheme::airline, false},
    {"dbase", "db", "type", ScrambleScheme::text, false},
    {"AIG-regcodes", "livery", "reg", ScrambleScheme::regcode, true},
};

std::optional<ScrambleScheme> lf_scheme(std::string_view name)
{
    if (name == "regcode")
        return ScrambleScheme::regcode;
    if (name == "airline")
        return ScrambleScheme::airline;
    if (name == "text")
        return ScrambleScheme::text;
    return std::nullopt;
}

std::string_view lf_trim(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string lf_scramblePiece(ScrambleScheme scheme, std::string_view piece, int& count)
{
    const std::string text(lf_trim(piece));
    if (text.empty() || apv::gf_isScrambled(text))
        return text;
    ++count;
    return apv::gf_scramble(scheme, text);
}

std::string lf_scrambleValue(const ScrambledAttribute& what, std::string_view value, int& count)
{
    if (!what.list)
        return lf_scramblePiece(what.scheme, value, count);
    std::string out;
    std::size_t start = 0;
    while (true) {
        const auto comma = value.find(',', start);
        out += lf_scramblePiece(what.scheme, value.substr(start, comma - start), count);
        if (comma == std::string_view::npos)
            break;
        out += ',';
        start = comma + 1;
    }
    return out;
}

int lf_scrambleFile(const std::string& input, const std::string& output)
{
    pugi::xml_document doc;
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_ws_pcdata;
    const pugi::xml_parse_result result = doc.load_file(apv::gf_utf8Path(input).c_str(), options);
    if (!result) {
        std::fprintf(stderr, "apva-scramble: %s not read: %s at offset %lld\n", input.c_str(), result.description(),
                     static_cast<long long>(result.offset));
        return 1;
    }
    int count = 0;
    for (pugi::xml_node section : doc.children()) {
        for (const auto& what : scrambledAttributes) {
            if (std::string_view(section.name()) != what.section)
                continue;
            for (pugi::xml_node element : section.children(what.element)) {
                pugi::xml_attribute attribute = element.attribute(what.attribute);
                if (attribute && *attribute.value() != '\0')
                    attribute.set_value(lf_scrambleValue(what, attribute.value(), count).c_str());
            }
        }
    }
    std::ostringstream text;
    // Top-level nodes one a line: the reader keeps no whitespace between them.
    for (pugi::xml_node node : doc.children()) {
        node.print(text, "\t", pugi::format_raw, pugi::encoding_utf8);
        text << '\n';
    }
    apv::OutputFile out;
    if (!out.open(apv::gf_utf8Path(output))) {
        std::fprintf(stderr, "apva-scramble: cannot write %s\n", output.c_str());
        return 1;
    }
    out.write(text.str());
    if (!out.close()) {
        std::fprintf(stderr, "apva-scramble: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("%d fields scrambled into %s\n", count, output.c_str());
    return 0;
}

int lf_usage()
{
    std::fputs("usage: apva-scramble IN.xml OUT.xml\n"
               "       apva-scramble --value regcode|airline|text TEXT\n"
               "       apva-scramble --plain regcode|airline|text FIELD\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && (args[0] == "--value" || args[0] == "--plain")) {
        const auto scheme = lf_scheme(args[1]);
        if (!scheme)
            return lf_usage();
        if (args[0] == "--value") {
            std::printf("%s\n", apv::gf_scramble(*scheme, args[2]).c_str());
            return 0;
        }
        const auto plain = apv::gf_tryDescramble(*scheme, args[2]);
        if (!plain) {
            std::fprintf(stderr, "apva-scramble: %s is not a scrambled %s field\n", args[2].c_str(), args[1].c_str());
            return 1;
        }
        std::printf("%s\n", plain->c_str());
        return 0;
    }
    if (args.size() == 2 && !args[0].starts_with("--") && !args[1].starts_with("--"))
        return lf_scrambleFile(args[0], args[1]);
    return lf_usage();
}
