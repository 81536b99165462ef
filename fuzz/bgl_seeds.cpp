// Writes the BGL builder's sample files into the folder named by the first
// argument, one file a sample: the seeds of the BGL reader's fuzz target.
#include "support/bgl_builder.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_bgl_seeds <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : apv::test::bglSampleFiles()) {
        std::ofstream out(folder / (name + ".bgl"), std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out)
            return 1;
    }
    return 0;
}
