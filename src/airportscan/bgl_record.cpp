// Bounded reading of BGL records.
#include "airportscan/bgl_record.h"

#include "airportscan/scan_log.h"
#include "foundation/log.h"
#include "foundation/path_text.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>

namespace apv {

// Gives bounded, little-endian access to a stretch of a BGL file. A record is a view that owns no
// bytes, so the file's buffer must outlive it and each part cut from it. Reads outside a record
// throw BglReadError, whereas lf_forEachRecord tests sizes beforehand and reports damage to the
// scan log instead.
BglRecord::BglRecord(std::span<const unsigned char> file, std::size_t begin, std::size_t length) : file_(file)
{
    // Testing begin first keeps file.size() - begin from wrapping; a sum of begin and length could
    // overflow and pass.
    if (begin > file.size() || length > file.size() - begin)
        throw BglReadError(
            fmt::format("BGL record of {} bytes at byte {} lies beyond the file's {} bytes", length, begin, file.size()));
    bytes_ = file.subspan(begin, length);
    offset_ = begin;
}

void BglRecord::need(std::size_t at, std::size_t length) const
{
    if (!holds(at, length))
        throw BglReadError(fmt::format("BGL read of {} bytes at byte {} leaves the record of {} bytes at byte {}",
                                       length, at, bytes_.size(), offset_));
}

std::uint8_t BglRecord::u8(std::size_t at) const
{
    need(at, 1);
    return bytes_[at];
}

std::uint16_t BglRecord::u16(std::size_t at) const
{
    need(at, 2);
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
}

std::uint32_t BglRecord::u32(std::size_t at) const
{
    need(at, 4);
    // Each byte is widened before its shift, since a high byte of 0x80 or more moved up 24 bits
    // would not fit an int. Bytes 38 00 00 00 give 56.
    return static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[at + 2]) << 16 | static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
}

std::int32_t BglRecord::i32(std::size_t at) const
{
    return static_cast<std::int32_t>(u32(at));
}

float BglRecord::f32(std::size_t at) const
{
    return std::bit_cast<float>(u32(at));
}

BglRecord BglRecord::part(std::size_t at, std::size_t length) const
{
    need(at, length);
    // Built from the whole file with an absolute offset, so fileOffset() stays a position in the
    // file however deeply parts are nested.
    return BglRecord(file_, offset_ + at, length);
}

void lf_reportDamagedBgl(const std::filesystem::path& bglFile, std::string_view what)
{
    gf_scanLog(fmt::format("{}damaged BGL file {}: {}", warningPrefix, gf_pathText(bglFile), what));
}

// Steps from record to record by their own sizes: from 68, a record of 20 bytes leads to 88. A
// from at or past the parent's end visits nothing and reports nothing. The first damaged record
// ends the walk, as the place of the next one depends on its size.
void lf_forEachRecord(const BglRecord& parent, std::size_t from, const std::filesystem::path& bglFile,
                      const std::function<bool(const BglRecord&)>& visit)
{
    std::size_t at = from;
    while (at < parent.size()) {
        const std::size_t begin = parent.fileOffset() + at;
        if (!parent.holds(at, bglRecordHeaderSize)) {
            lf_reportDamagedBgl(bglFile, fmt::format("{} bytes at byte {} are too few for a record", parent.size() - at,
                                                     begin));
            return;
        }
        const std::int32_t size = parent.part(at, bglRecordHeaderSize).sizeField();
        // A size that does not reach past the header, or that is no whole
        // number of words, would put the next record inside this one.
        if (size < static_cast<std::int32_t>(bglRecordHeaderSize) || size % 4 != 0) {
            lf_reportDamagedBgl(bglFile, fmt::format("record at byte {} has size {}", begin, size));
            return;
        }
        // The size is known to be positive here; converted earlier, a negative one would have
        // become a huge length.
        const auto length = static_cast<std::size_t>(size);
        if (!parent.holds(at, length)) {
            lf_reportDamagedBgl(bglFile, fmt::format("record at byte {} of size {} runs past its end at byte {}", begin,
                                                     size, parent.fileOffset() + parent.size()));
            return;
        }
        if (!visit(parent.part(at, length)))
            return;
        at += length;
    }
}

} // namespace apv
