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

#include <unistd.h>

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

// Writes folder/<name>.ppm and, where convert is there, folder/<name>.png,
// each through a file of this process's own and a rename: two runs of the
// test at once never read or leave a picture half written.
inline SavedScreenshot saveScreenshot(const std::filesystem::path& folder, const std::string& name,
                                      const std::vector<std::uint8_t>& rgb, int width, int height)
{
    SavedScreenshot saved;
    saved.ppm = folder / (name + ".ppm");
    const std::string own = "." + std::to_string(getpid()) + ".tmp";
    const std::filesystem::path ppm = folder / (name + own + ".ppm");
    {
        std::ofstream out(ppm, std::ios::binary | std::ios::trunc);
        out << "P6\n" << width << ' ' << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
    std::error_code ec;
    if (!std::filesystem::exists("/usr/bin/convert")) {
        std::filesystem::rename(ppm, saved.ppm, ec);
        return saved;
    }
    saved.png = folder / (name + ".png");
    const std::filesystem::path png = folder / (name + own + ".png");
    const std::string command = "/usr/bin/convert '" + ppm.string() + "' '" + png.string() + "'";
    saved.convertStatus = std::system(command.c_str());
    std::filesystem::rename(ppm, saved.ppm, ec);
    if (saved.convertStatus == 0)
        std::filesystem::rename(png, saved.png, ec);
    else
        std::filesystem::remove(png, ec);
    return saved;
}

} // namespace apv::test
