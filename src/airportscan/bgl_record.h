#pragma once
// One record of a BGL file read through bounds that know the record's end: a
// field that would lie outside the record cannot be read, and the records
// laid one after another inside a parent are walked without leaving it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace apv {

// A read outside a record; the walks test their bounds first, so this marks
// a fault of the reader rather than of the file.
class BglReadError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Every record and subrecord begins with its id and its size in bytes
// (subrecords included).
inline constexpr std::size_t bglRecordHeaderSize = 6;

class BglRecord {
public:
    // The length bytes of file from begin on; BglReadError when they are not all in the file.
    BglRecord(std::span<const unsigned char> file, std::size_t begin, std::size_t length);

    std::size_t size() const { return bytes_.size(); }
    // Where the record begins in the file, for messages.
    std::size_t fileOffset() const { return offset_; }
    // length bytes from at on lie inside the record.
    bool holds(std::size_t at, std::size_t length) const
    {
        return at <= bytes_.size() && length <= bytes_.size() - at;
    }

    // Little-endian fields at offsets from the record's start.
    std::uint8_t u8(std::size_t at) const;
    std::uint16_t u16(std::size_t at) const;
    std::uint32_t u32(std::size_t at) const;
    std::int32_t i32(std::size_t at) const;
    float f32(std::size_t at) const;

    std::uint16_t id() const { return u16(0); }
    // The size field; BglRecord::size() is what the parent gave the record.
    std::int32_t sizeField() const { return i32(2); }

    // The part from at on, length bytes long.
    BglRecord part(std::size_t at, std::size_t length) const;

private:
    void need(std::size_t at, std::size_t length) const;

    std::span<const unsigned char> file_;
    std::span<const unsigned char> bytes_;
    std::size_t offset_ = 0;
};

// Logs a damaged part of a file in the scan log, naming the file.
void lf_reportDamagedBgl(const std::filesystem::path& bglFile, std::string_view what);

// Calls visit for each record laid one after another in parent from byte
// from on, until visit returns false or the parent ends. A record whose size
// field is below a header, not whole words or beyond the parent's end is
// reported and ends the walk, as do bytes at the end too few for a header.
void lf_forEachRecord(const BglRecord& parent, std::size_t from, const std::filesystem::path& bglFile,
                      const std::function<bool(const BglRecord&)>& visit);

} // namespace apv
