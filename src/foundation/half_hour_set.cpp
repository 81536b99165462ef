/*
 * Keeps the half hours of a day in the low 48 bits of one integer and converts them to and from
 * comma-separated text. Single-slot access goes through one range check, and whole values are
 * masked, so bits above 47 stay clear and counting and comparing need no further care.
 */
#include "foundation/half_hour_set.h"

#include "foundation/int_parse.h"
#include "foundation/log.h"

#include <fmt/format.h>

#include <bit>
#include <stdexcept>
#include <string_view>

namespace apv {

namespace {
constexpr std::uint64_t allSlots = (std::uint64_t{1} << HalfHourSet::slotCount) - 1;

std::uint64_t lf_slotBit(int slot)
{
    if (slot < 0 || slot >= HalfHourSet::slotCount)
        throw std::out_of_range("invalid bitset position");
    // The one must be 64 bits wide before the shift, as slots reach 47.
    return std::uint64_t{1} << slot;
}
} // namespace

HalfHourSet HalfHourSet::fromBits(std::uint64_t bits)
{
    HalfHourSet set;
    set.bits_ = bits & allSlots;
    return set;
}

bool HalfHourSet::test(int slot) const
{
    return (bits_ & lf_slotBit(slot)) != 0;
}

HalfHourSet& HalfHourSet::set(int slot, bool value)
{
    // The range check throws before bits_ is changed, so a bad slot leaves the set as it was.
    const auto bit = lf_slotBit(slot);
    bits_ = value ? bits_ | bit : bits_ & ~bit;
    return *this;
}

HalfHourSet& HalfHourSet::reset(int slot)
{
    return set(slot, false);
}

HalfHourSet& HalfHourSet::set()
{
    bits_ = allSlots;
    return *this;
}

HalfHourSet& HalfHourSet::reset()
{
    bits_ = 0;
    return *this;
}

std::size_t HalfHourSet::count() const
{
    return static_cast<std::size_t>(std::popcount(bits_));
}

HalfHourSet& HalfHourSet::operator|=(const HalfHourSet& other)
{
    bits_ |= other.bits_;
    return *this;
}

HalfHourSet& HalfHourSet::operator&=(const HalfHourSet& other)
{
    bits_ &= other.bits_;
    return *this;
}

HalfHourSet lf_hours2bitset(const std::string& text)
{
    HalfHourSet set;
    const std::string_view fields{text};
    std::size_t start = 0;
    // The try encloses the whole loop, so the first bad field ends the reading: "1,2,x,5" gives
    // slots 1 and 2, and "1,,2" only slot 1.
    try {
        // Fields end at a comma; text after the last comma is a field only when not empty.
        while (start < fields.size()) {
            auto end = fields.find(',', start);
            if (end == std::string_view::npos)
                end = fields.size();
            // Characters after the digits are not checked, so "3a" sets slot 3.
            set.set(gf_stoi(fields.substr(start, end - start)));
            start = end + 1;
        }
    } catch (const std::exception& e) {
        gf_logWarning(fmt::format("exception {} in lf_hours2bitset", e.what()));
    }
    return set;
}

std::string lf_bitset2hours(HalfHourSet set)
{
    std::string text;
    for (int slot = 0; slot < HalfHourSet::slotCount; ++slot) {
        if (set.test(slot)) {
            text += std::to_string(slot);
            text += ',';
        }
    }
    // Drops the last comma; an empty text has none, and pop_back on it would be undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace apv
