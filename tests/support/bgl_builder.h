#pragma once
// Builds BGL files byte by byte from the record tables the add-on airport
// scan reads: the file header, the section table, subsection entries (16
// bytes, or 20 in the 2024 edition's layout), airport records with helipad
// and parking list subrecords, and records of any other id. Every field lies
// where the reader looks for it; every other byte is zero. Overrides put
// wrong values into size and count fields for the damaged shapes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace apv::test {

// Little-endian fields appended one after another.
class BglBytes {
public:
    BglBytes& u8(std::uint8_t v);
    BglBytes& u16(std::uint16_t v);
    BglBytes& u32(std::uint32_t v);
    BglBytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    BglBytes& f32(float v);
    BglBytes& zeros(std::size_t n);
    BglBytes& bytes(const std::string& b);
    // Overwrites the four bytes at at.
    void put32(std::size_t at, std::uint32_t v);
    std::size_t size() const { return bytes_.size(); }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

// The BGL values of a latitude and a longitude in degrees.
std::uint32_t bglLatitudeValue(double lat);
std::uint32_t bglLongitudeValue(double lon);
// The packed identifier of a code of digits, capitals and blanks (base 38
// digits above bit 5).
std::uint32_t bglIdentifier(std::string_view code);

struct BglHelipad {
    double lat = 51.47;
    double lon = -0.45;
    float width = 20.0f; // metres
};

struct BglParkingEntry {
    std::uint8_t nameCode = 10; // "g"
    std::uint16_t number = 1;   // 12 bits
    std::uint8_t type = 1;      // 4 bits
    float radius = 20.0f;       // metres
    float heading = 90.0f;      // degrees
    double lat = 51.47;
    double lon = -0.45;
    std::uint8_t airlineCodes = 0; // 4 bytes each after the fixed 56
};

// A record: id, size, then body padded with zeros to whole words. sizeField
// replaces the size written (the bytes stay as they are).
std::string bglRecord(std::uint16_t id, const std::string& body, std::optional<std::int32_t> sizeField = {});
// Helipad subrecord (0x0026): 36 bytes.
std::string bglHelipadRecord(const BglHelipad& helipad);
// Parking list subrecord (0x00E7). entryCount replaces the count written.
std::string bglParkingList(const std::vector<BglParkingEntry>& entries,
                           std::optional<std::uint16_t> entryCount = {});
// Airport record (0x0056): 68 fixed bytes, then the subrecords.
std::string bglAirportRecord(std::uint32_t identifier, std::int32_t altitudeMm,
                             const std::vector<std::string>& subrecords = {});
std::string bglAirportRecord(std::string_view icao, std::int32_t altitudeMm = 25000,
                             const std::vector<std::string>& subrecords = {});
// An airport record of the 2024 edition that the reader does not decode (0x0113).
std::string bglUnrecognisedAirportRecord();

struct BglSubsection {
    std::vector<std::string> records;
    // Replace the record data's offset and size written in the entry.
    std::optional<std::uint32_t> dataOffset;
    std::optional<std::uint32_t> dataSize;
};

struct BglSection {
    std::uint32_t type = 3; // 3: airports
    bool wideEntries = false; // 20-byte subsection entries (flag 0x10000)
    std::vector<BglSubsection> subsections;
    std::optional<std::uint32_t> subsectionCount;
    std::optional<std::uint32_t> tableOffset;
};

struct BglFileLayout {
    std::uint32_t headerSize = 56;
    std::optional<std::uint32_t> sectionCount;
    std::vector<BglSection> sections;
};

// Header, section table, then each section's subsection entries, then all
// record data in section order.
std::string bglFile(const BglFileLayout& layout);
// A file of one airport section with one subsection holding these records.
std::string bglAirportFile(const std::vector<std::string>& records);

// A file of one airport whose parking list holds the gates g1 to g<count>,
// about 60 m apart eastwards from (lat, lon).
std::string bglGatesAirportFile(std::string_view icao, int count, double lat = 51.47, double lon = -0.45);

// Named files of every record kind the reader reads, both section layouts
// and damaged shapes: the fuzz target's seeds.
std::vector<std::pair<std::string, std::string>> bglSampleFiles();

} // namespace apv::test
