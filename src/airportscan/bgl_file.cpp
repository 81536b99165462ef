// BGL header, section table and airport sections.
#include "airportscan/bgl_file.h"

#include "airportscan/airport_record.h"
#include "airportscan/scan_log.h"
#include "foundation/path_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace apv {

namespace {

constexpr std::size_t subsectionEntrySize = 16;
// Of the first subsection entry only these are read.
constexpr std::size_t subsectionRecordsOffset = 8;
constexpr std::size_t subsectionSizeOffset = 12;
// Above it the airport record's code.
constexpr std::size_t airportCodeEnd = 44;

// Bytes of subsection entries and records that the walk has yet to read. In
// a whole file they lie apart, so their sum never exceeds the file's size; a
// file whose tables point at the same bytes again and again runs out, which
// keeps the walk linear in the file's size.
class ReadBudget {
public:
    explicit ReadBudget(std::size_t bytes) : left_(bytes) {}
    bool take(std::size_t bytes)
    {
        if (bytes > left_)
            return false;
        left_ -= bytes;
        return true;
    }

private:
    std::size_t left_;
};

std::uint32_t lf_subsectionEntrySize(std::uint32_t flags)
{
    return ((flags & 0x10000) | 0x40000) >> 14;
}

struct SectionWalk {
    const BglRecord& file;
    const std::filesystem::path& bglFile;
    bool unrecognisedEnds;
    const std::function<void(const BglRecord&, const std::string&)>& onAirport;
    ReadBudget budget;
    bool stopped = false; // the budget ran out
    bool unrecognised = false;

    void overBudget()
    {
        lf_reportDamagedBgl(bglFile, "its tables point at the same bytes more than once, the rest is not read");
        stopped = true;
    }

    // One record of a subsection; false ends the subsection's walk.
    bool record(const BglRecord& r)
    {
        if (!budget.take(r.size())) {
            overBudget();
            return false;
        }
        const std::uint16_t id = r.id();
        if (id == unrecognisedAirportRecordId && unrecognisedEnds) {
            unrecognised = true;
            return false;
        }
        if (id != airportRecordId)
            return true;
        if (!r.holds(0, airportCodeEnd)) {
            lf_reportDamagedBgl(bglFile, fmt::format("airport record at byte {} of size {} is too short for its code",
                                                     r.fileOffset(), r.size()));
            return true;
        }
        bool valid = false;
        const std::string icao = lf_decodeIdentifierOrRegionCode(r.u32(40), valid);
        if (valid)
            onAirport(r, icao);
        return true;
    }

    void section(std::size_t index, const BglRecord& entry)
    {
        const std::uint32_t count = entry.u32(8);
        const std::uint64_t table = entry.u32(12);
        for (std::uint64_t i = 0; i < count && !stopped && !unrecognised; ++i) {
            const std::uint64_t at = table + i * subsectionEntrySize;
            if (at > file.size() || subsectionEntrySize > file.size() - at) {
                lf_reportDamagedBgl(bglFile, fmt::format("the subsection table of section {} runs past the end", index));
                return;
            }
            if (!budget.take(subsectionEntrySize)) {
                overBudget();
                return;
            }
            const BglRecord subsection = file.part(at, subsectionEntrySize);
            const std::uint64_t begin = subsection.u32(subsectionRecordsOffset);
            const std::uint64_t size = subsection.u32(subsectionSizeOffset);
            if (begin > file.size() || size > file.size() - begin) {
                lf_reportDamagedBgl(bglFile, fmt::format("subsection {} of section {} lies outside the file: {} bytes "
                                                         "at byte {}",
                                                         i, index, size, begin));
                continue;
            }
            lf_forEachRecord(file.part(begin, size), 0, bglFile, [this](const BglRecord& r) { return record(r); });
        }
    }
};

} // namespace

bool lf_hasAirportSection(const std::filesystem::path& file)
{
    // The walk tests every BGL file with this: a C stream without a buffer
    // of its own, and the header with the first entries in one read.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in || std::setvbuf(in.get(), nullptr, _IONBF, 0) != 0 || std::fseek(in.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(in.get());
    if (size < static_cast<long>(bglHeaderSize) || std::fseek(in.get(), 0, SEEK_SET) != 0)
        return false;
    // Later entries are read in pieces of this many: a damaged count is
    // bounded by the file's size, and the first airport section ends the reading.
    constexpr std::size_t entriesAPiece = 64;
    std::array<unsigned char, bglHeaderSize + entriesAPiece * bglSectionEntrySize> buffer{};
    const std::size_t first = std::min(buffer.size(), static_cast<std::size_t>(size));
    if (std::fread(buffer.data(), 1, first, in.get()) != first)
        return false;
    const std::uint32_t sections = BglRecord(buffer, 0, bglHeaderSize).u32(20);
    if (sections == 0 || static_cast<std::uint64_t>(size) <= bglHeaderSize + std::uint64_t{bglSectionEntrySize} * sections)
        return false;
    std::size_t at = bglHeaderSize;
    std::size_t filled = first;
    for (std::uint32_t left = sections; left > 0; --left) {
        if (at + bglSectionEntrySize > filled) {
            const std::size_t piece = std::min<std::uint64_t>(left, entriesAPiece) * bglSectionEntrySize;
            if (std::fread(buffer.data(), 1, piece, in.get()) != piece)
                return false;
            at = 0;
            filled = piece;
        }
        if (BglRecord(buffer, at, bglSectionEntrySize).u32(0) == airportSectionType)
            return true;
        at += bglSectionEntrySize;
    }
    return false;
}

BglWalkEnd lf_walkAirportRecords(std::span<const unsigned char> bytes, const std::filesystem::path& bglFile,
                                 bool unrecognisedEnds,
                                 const std::function<void(const BglRecord&, const std::string&)>& onAirport)
{
    const BglRecord file(bytes, 0, bytes.size());
    if (!file.holds(0, 8)) {
        lf_reportDamagedBgl(bglFile, fmt::format("{} bytes are too few for a header", bytes.size()));
        return BglWalkEnd::Whole;
    }
    if (file.u32(4) != bglHeaderSize)
        return BglWalkEnd::Whole;
    if (!file.holds(0, bglHeaderSize)) {
        lf_reportDamagedBgl(bglFile, fmt::format("{} bytes are too few for a header", bytes.size()));
        return BglWalkEnd::Whole;
    }
    const std::uint32_t sections = file.u32(20);
    std::uint64_t readable = (bytes.size() - bglHeaderSize) / bglSectionEntrySize;
    if (sections <= readable)
        readable = sections;
    else
        lf_reportDamagedBgl(bglFile, fmt::format("the section table of {} entries runs past the end, {} are read",
                                                 sections, readable));
    SectionWalk walk{file, bglFile, unrecognisedEnds, onAirport, ReadBudget(bytes.size())};
    for (std::uint64_t i = 0; i < readable && !walk.stopped && !walk.unrecognised; ++i) {
        const BglRecord entry = file.part(bglHeaderSize + i * bglSectionEntrySize, bglSectionEntrySize);
        if (entry.u32(0) != airportSectionType)
            continue;
        const std::uint32_t entrySize = lf_subsectionEntrySize(entry.u32(4));
        if (entrySize != subsectionEntrySize) {
            gf_scanLog(fmt::format("airport section {} of {} skipped: its subsection entries are {} bytes, only those "
                                   "of {} bytes are read",
                                   i, gf_pathText(bglFile), entrySize, subsectionEntrySize));
            continue;
        }
        walk.section(i, entry);
    }
    return walk.unrecognised ? BglWalkEnd::Unrecognised : BglWalkEnd::Whole;
}

} // namespace apv
