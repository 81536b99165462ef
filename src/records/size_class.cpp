/*
 * Turns a size class number into its name through a fixed table.
 */
#include "records/size_class.h"

#include <array>
#include <stdexcept>

namespace apv {

std::string_view gf_sizeClassName(int category)
{
    static constexpr std::array<std::string_view, 6> names = {"Light", "Buzjets", "Large",
                                                              "Heavy", "HighPerf", "Rotorcraft"};
    // Tested before the cast, since a negative number would become a huge index.
    if (category < 0 || category >= static_cast<int>(names.size()))
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return names[static_cast<std::size_t>(category)];
}

} // namespace apv
