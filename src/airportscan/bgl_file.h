#pragma once
// The layout of a BGL file as far as the add-on airport scan reads it: the
// header, the section table, the subsections of the airport sections and
// the records in them.
#include "airportscan/bgl_record.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace apv {

inline constexpr std::uint32_t bglHeaderSize = 56;
inline constexpr std::size_t bglSectionEntrySize = 20;
inline constexpr std::uint32_t airportSectionType = 3;
inline constexpr std::uint16_t airportRecordId = 0x0056;
// An airport of the 2024 edition that this reader does not decode.
inline constexpr std::uint16_t unrecognisedAirportRecordId = 0x0113;

// The walk's pre-test: the file holds a header and a section table with an
// airport section, and more after the table. False when it cannot be opened.
bool lf_hasAirportSection(const std::filesystem::path& file);

enum class BglWalkEnd { Whole, Unrecognised };

// Calls onAirport for every airport record with a valid code in the airport
// sections of file (the file's whole bytes). With unrecognisedEnds a record
// of an unrecognised airport ends the walk at once (Unrecognised). A header
// size other than 56 reads nothing; damaged parts are reported in the scan
// log and skipped, the rest of the file is still read.
BglWalkEnd lf_walkAirportRecords(std::span<const unsigned char> file, const std::filesystem::path& bglFile,
                                 bool unrecognisedEnds,
                                 const std::function<void(const BglRecord&, const std::string&)>& onAirport);

} // namespace apv
