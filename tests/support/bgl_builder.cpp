// BGL files for the tests, built from the record tables.
#include "support/bgl_builder.h"

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace apv::test {

namespace {

constexpr std::uint32_t headerBytes = 56;
constexpr std::uint32_t sectionEntryBytes = 20;
constexpr std::size_t recordHeaderBytes = 6;

// Blank gives 0, '0' to '9' give 2 to 11 and 'A' to 'Z' give 12 to 37, the highest digit of base
// 38; no character gives 1. Lower-case letters throw like any other character outside these sets.
std::uint32_t lf_identifierDigit(char c)
{
    if (c == ' ')
        return 0;
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0' + 2);
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint32_t>(c - 'A' + 12);
    throw std::invalid_argument(std::string("no identifier character: ") + c);
}

std::uint32_t lf_subsectionEntryBytes(const BglSection& s)
{
    return s.wideEntries ? 20 : 16;
}

} // namespace

BglBytes& BglBytes::u8(std::uint8_t v)
{
    bytes_ += static_cast<char>(v);
    return *this;
}

// Shifting puts the low byte first whatever the host's byte order. u32 splits into two of these,
// so 0x10000 is written as 00 00 01 00.
BglBytes& BglBytes::u16(std::uint16_t v)
{
    return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8));
}

BglBytes& BglBytes::u32(std::uint32_t v)
{
    return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16));
}

// The bit pattern goes out unchanged, so NaN and infinity reach the file intact, as the nan-floats
// sample needs.
BglBytes& BglBytes::f32(float v)
{
    return u32(std::bit_cast<std::uint32_t>(v));
}

BglBytes& BglBytes::zeros(std::size_t n)
{
    bytes_.append(n, '\0');
    return *this;
}

BglBytes& BglBytes::bytes(const std::string& b)
{
    bytes_ += b;
    return *this;
}

// Never grows the string: at() throws std::out_of_range past the end, after any leading bytes that
// still fitted have been changed.
void BglBytes::put32(std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes_.at(at + i) = static_cast<char>(v >> (8 * i));
}

// Counts southwards from the north pole: 90 gives 0, the equator 268435456 and -90 gives
// 536870912.
std::uint32_t bglLatitudeValue(double lat)
{
    return static_cast<std::uint32_t>(std::llround((90.0 - lat) * 536870912.0 / 180.0));
}

// Counts eastwards from the date line: -180 gives 0, 0 gives 402653184 and 180 gives 805306368.
std::uint32_t bglLongitudeValue(double lon)
{
    return static_cast<std::uint32_t>(std::llround((lon + 180.0) * 805306368.0 / 360.0));
}

// The first character is the most significant digit. "EGLL" has the digits 16, 18, 23, 23, which
// make 904841, and the shift turns that into 28954912. Five characters always fit in 32 bits;
// longer codes can lose their top bits.
std::uint32_t bglIdentifier(std::string_view code)
{
    std::uint32_t v = 0;
    for (char c : code)
        v = v * 38 + lf_identifierDigit(c);
    return v << 5;
}

std::string bglRecord(std::uint16_t id, const std::string& body, std::optional<std::int32_t> sizeField)
{
    BglBytes r;
    // Rounds header and body up to a multiple of four: the 8 bytes of "Heathrow" plus 6 make 14,
    // so 16 are written, the last two zero. The default size field counts this padding too.
    const std::size_t padded = (recordHeaderBytes + body.size() + 3) / 4 * 4;
    r.u16(id).i32(sizeField.value_or(static_cast<std::int32_t>(padded))).bytes(body);
    r.zeros(padded - r.size());
    return r.str();
}

std::string bglHelipadRecord(const BglHelipad& h)
{
    // Bytes 6..11 (surface, type) are not read.
    BglBytes body;
    // Longitude comes before latitude. Counted from the start of the record they lie at 12 and 16,
    // and the width at 28.
    body.zeros(6).u32(bglLongitudeValue(h.lon)).u32(bglLatitudeValue(h.lat)).zeros(8).f32(h.width).zeros(4);
    return bglRecord(0x0026, body.str());
}

std::string bglParkingList(const std::vector<BglParkingEntry>& entries, std::optional<std::uint16_t> entryCount)
{
    BglBytes body;
    body.u16(entryCount.value_or(static_cast<std::uint16_t>(entries.size())));
    for (const BglParkingEntry& e : entries) {
        // The 12-bit number is split: its low four bits share a byte with the type, the other
        // eight fill the next byte. Number 12 with type 1 gives 0xC1, 0x00. Higher bits of number,
        // type and name code are dropped.
        body.u8(static_cast<std::uint8_t>(e.nameCode & 0x3F))
            .u8(static_cast<std::uint8_t>((e.type & 0x0F) | (e.number & 0x0F) << 4))
            .u8(static_cast<std::uint8_t>(e.number >> 4))
            .u8(e.airlineCodes)
            .f32(e.radius)
            .f32(e.heading)
            .zeros(16)
            .u32(bglLongitudeValue(e.lon))
            .u32(bglLatitudeValue(e.lat))
            .zeros(20);
        // The explicit length keeps the closing zero byte, so each code takes four bytes and the
        // next entry starts where the airline count says it does.
        for (int a = 0; a < e.airlineCodes; ++a)
            body.bytes(std::string("BAW\0", 4));
    }
    return bglRecord(0x00E7, body.str());
}

std::string bglAirportRecord(std::uint32_t identifier, std::int32_t altitudeMm, const std::vector<std::string>& subrecords)
{
    BglBytes body;
    // In the finished record the altitude lies at 20 and the identifier at 40. The subrecords
    // belong to the body, so the airport's size field covers them as well.
    body.zeros(14).i32(altitudeMm).zeros(16).u32(identifier).zeros(24);
    for (const std::string& s : subrecords)
        body.bytes(s);
    return bglRecord(0x0056, body.str());
}

std::string bglAirportRecord(std::string_view icao, std::int32_t altitudeMm, const std::vector<std::string>& subrecords)
{
    return bglAirportRecord(bglIdentifier(icao), altitudeMm, subrecords);
}

std::string bglUnrecognisedAirportRecord()
{
    return bglRecord(0x0113, std::string(58, '\x5a'));
}

std::string bglFile(const BglFileLayout& layout)
{
    const auto sectionCount = static_cast<std::uint32_t>(layout.sections.size());
    // A first pass fixes where each entry table starts; afterwards at is the start of the record
    // data. In the two-airports sample the tables lie at 96 and 112 and the data begins at 144.
    std::uint32_t at = headerBytes + sectionEntryBytes * sectionCount;
    std::vector<std::uint32_t> tables;
    for (const BglSection& s : layout.sections) {
        tables.push_back(at);
        at += lf_subsectionEntryBytes(s) * static_cast<std::uint32_t>(s.subsections.size());
    }
    BglBytes file;
    // These fields always fill 56 bytes. An overridden headerSize or sectionCount changes only the
    // number written, not where anything lies.
    file.u32(0x19920201).u32(layout.headerSize).zeros(12).u32(layout.sectionCount.value_or(sectionCount)).zeros(32);
    for (std::size_t i = 0; i < layout.sections.size(); ++i) {
        const BglSection& s = layout.sections[i];
        const auto count = static_cast<std::uint32_t>(s.subsections.size());
        file.u32(s.type)
            .u32(s.wideEntries ? 0x10000 : 0)
            .u32(s.subsectionCount.value_or(count))
            .u32(s.tableOffset.value_or(tables[i]))
            .u32(count * lf_subsectionEntryBytes(s));
    }
    // Record data is gathered apart because the entries of all sections must precede it. This loop
    // has to visit the sections in the order of the first pass, or the entries would not land at
    // the offsets in tables.
    std::string data;
    for (const BglSection& s : layout.sections)
        for (const BglSubsection& sub : s.subsections) {
            std::string records;
            for (const std::string& r : sub.records)
                records += r;
            // Overrides affect the entry alone: the records are still appended in full, so later
            // subsections keep correct default offsets.
            const auto offset = sub.dataOffset.value_or(at + static_cast<std::uint32_t>(data.size()));
            const auto size = sub.dataSize.value_or(static_cast<std::uint32_t>(records.size()));
            const auto recordCount = static_cast<std::uint32_t>(sub.records.size());
            // The 2024 layout's five words, of which the reader reads none.
            if (s.wideEntries)
                file.u32(0).u32(0).u32(recordCount).u32(offset).u32(size);
            else
                file.u32(0).u32(recordCount).u32(offset).u32(size);
            data += records;
        }
    return file.bytes(data).str();
}

std::string bglAirportFile(const std::vector<std::string>& records)
{
    return bglFile({.sections = {{.subsections = {{.records = records}}}}});
}

std::string bglGatesAirportFile(std::string_view icao, int count, double lat, double lon)
{
    std::vector<BglParkingEntry> gates;
    // The step is in degrees, so the spacing depends on latitude: about 62 m at 51.47 but 100 m at
    // the equator. Numbers stay distinct up to 4095, the most that 12 bits hold.
    for (int i = 1; i <= count; ++i)
        gates.push_back({.number = static_cast<std::uint16_t>(i), .lat = lat, .lon = lon + 0.0009 * (i - 1)});
    return bglAirportFile({bglAirportRecord(icao, 25000, {bglParkingList(gates)})});
}

std::vector<std::pair<std::string, std::string>> bglSampleFiles()
{
    // The first two stands share name code and number but differ in type, radius and position.
    // Others take the limits of a field, such as number 4095 with type 15, and the fourth is
    // longer by two airline codes.
    const std::string stands = bglParkingList({
        {.nameCode = 10, .number = 12, .type = 1, .radius = 30},
        {.nameCode = 10, .number = 12, .type = 5, .radius = 40, .lat = 51.471},
        {.nameCode = 0, .number = 7, .type = 8, .heading = 0, .lon = -0.451},
        {.nameCode = 11, .number = 7, .type = 14, .lat = 51.472, .airlineCodes = 2},
        {.nameCode = 37, .number = 4095, .type = 15, .radius = 1.5f},
        {.nameCode = 2, .number = 3, .type = 0},
        {.nameCode = 3, .number = 4, .radius = 200},
        {.nameCode = 4, .number = 5, .lat = 0.0005, .lon = 0.01},
    });
    const std::string helipads = bglHelipadRecord({.lat = 51.473, .width = 30}) + bglHelipadRecord({.lat = 51.473, .width = 30});
    const std::string other = bglRecord(0x0019, "Heathrow");
    const std::string airport = bglAirportRecord("EGLL", 25000, {other, helipads, stands});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::string truncated = bglAirportFile({airport});
    // The cut falls in the zero bytes that end the last parking entry, while the sizes written
    // before it still claim the full length.
    truncated.resize(truncated.size() - 10);
    // Some values are chosen to wrap in 32 bits. 0x0CCCCCCD sections of 20 bytes come to 4 bytes,
    // and offset 0xFFFFFFF0 plus the airport's 620 bytes comes to 604, which lies inside the
    // 712-byte file. A record size of 0 gives no step to the next record, and a size of 10 points
    // into the middle of a 16-byte one.
    return {
        {"airport", bglAirportFile({airport})},
        {"two-airports", bglFile({.sections = {{.type = 4, .subsections = {{.records = {other}}}},
                                               {.subsections = {{.records = {airport}},
                                                                {.records = {bglAirportRecord("KJFK", 3900)}}}}}})},
        {"wide-entries", bglFile({.sections = {{.wideEntries = true, .subsections = {{.records = {airport}}}}}})},
        {"unrecognised", bglAirportFile({bglAirportRecord("EDDF"), bglUnrecognisedAirportRecord(), airport})},
        {"header-60", bglFile({.headerSize = 60, .sections = {{.subsections = {{.records = {airport}}}}}})},
        {"short-header", bglAirportFile({airport}).substr(0, 40)},
        {"truncated", truncated},
        {"section-count-overflow", bglFile({.sectionCount = 0x0CCCCCCD, .sections = {{.subsections = {{.records = {airport}}}}}})},
        {"record-size-zero", bglAirportFile({bglRecord(0x0056, std::string(62, '\0'), 0), airport})},
        {"record-size-odd", bglAirportFile({bglRecord(0x0019, "abcdefgh", 10), airport})},
        {"record-past-subsection", bglFile({.sections = {{.subsections = {{.records = {airport}, .dataSize = 100}}}}})},
        {"subsection-outside", bglFile({.sections = {{.subsections = {{.records = {airport}, .dataOffset = 0xFFFFFFF0}}}}})},
        {"entries-past-list", bglAirportFile({bglAirportRecord("EGKK", 0, {bglParkingList({{}, {}}, 60)})})},
        {"nan-floats", bglAirportFile({bglAirportRecord("EGKK", 0, {bglHelipadRecord({.width = nan}),
                                                                     bglParkingList({{.radius = nan}, {.heading = inf}})})})},
        {"many-duplicates", bglAirportFile({bglAirportRecord("EGKK", 0, {bglParkingList(std::vector<BglParkingEntry>(8))})})},
        {"huge-counts", bglFile({.sections = {{.subsections = {{.records = {airport}}}, .subsectionCount = 0xFFFFFFFF}}})},
    };
}

} // namespace apv::test
