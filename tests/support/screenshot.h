#pragma once
// Pixels of a captured window (RGB, three bytes a pixel, rows top down): a
// colour test and the picture kept in the build folder.
#include "platform/window/window.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace apv::test {

// The pixel at (x, y) is the colour, give or take the display's rounding.
inline bool near(const std::vector<std::uint8_t>& rgb, int width, int x, int y, Colour c)
{
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
    return close(rgb[i], c.r) && close(rgb[i + 1], c.g) && close(rgb[i + 2], c.b);
}

struct SavedScreenshot {
    std::filesystem::path ppm;
    std::filesystem::path png;   // empty where convert is not installed
    int convertStatus = 0;
};

// Writes folder/<name>.ppm and, where convert is there, folder/<name>.png.
inline SavedScreenshot saveScreenshot(const std::filesystem::path& folder, const std::string& name,
                                      const std::vector<std::uint8_t>& rgb, int width, int height)
{
    SavedScreenshot saved;
    saved.ppm = folder / (name + ".ppm");
    {
        std::ofstream out(saved.ppm, std::ios::binary | std::ios::trunc);
        out << "P6\n" << width << ' ' << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
    if (!std::filesystem::exists("/usr/bin/convert"))
        return saved;
    saved.png = folder / (name + ".png");
    const std::string command = "/usr/bin/convert '" + saved.ppm.string() + "' '" + saved.png.string() + "'";
    saved.convertStatus = std::system(command.c_str());
    return saved;
}

} // namespace apv::test
