#pragma once
// The 48 half hours of one day as a set of bits, bit n for the slot that starts
// n x 30 minutes after 00:00 UTC, and its text form "0,1,2,30" in stand files.
#include <cstddef>
#include <cstdint>
#include <string>

namespace apv {

// Like a std::bitset<48>; a position outside 0..47 throws std::out_of_range
// "invalid bitset position" on every standard library.
class HalfHourSet {
public:
    static constexpr int slotCount = 48;

    HalfHourSet() = default;
    static HalfHourSet fromBits(std::uint64_t bits); // bits above 47 are dropped
    std::uint64_t toBits() const { return bits_; }

    bool test(int slot) const;
    HalfHourSet& set(int slot, bool value = true);
    HalfHourSet& reset(int slot);
    HalfHourSet& set(); // all 48
    HalfHourSet& reset(); // none

    std::size_t count() const;
    bool any() const { return bits_ != 0; }
    bool none() const { return bits_ == 0; }

    HalfHourSet& operator|=(const HalfHourSet& other);
    HalfHourSet& operator&=(const HalfHourSet& other);
    friend HalfHourSet operator|(HalfHourSet a, const HalfHourSet& b) { return a |= b; }
    friend HalfHourSet operator&(HalfHourSet a, const HalfHourSet& b) { return a &= b; }
    friend bool operator==(const HalfHourSet&, const HalfHourSet&) = default;

private:
    std::uint64_t bits_ = 0;
};

// The set from its text form. A field that is no number, does not fit an int or
// lies outside 0..47 logs the warning "exception <message> in lf_hours2bitset" and
// ends the reading; the slots of the fields before it stay set.
HalfHourSet lf_hours2bitset(const std::string& text);
// The members ascending, joined by commas; "" for the empty set.
std::string lf_bitset2hours(HalfHourSet set);

} // namespace apv
