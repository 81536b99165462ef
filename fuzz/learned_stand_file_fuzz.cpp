// Feeds bytes to the reader of a learned stand file, merged over the stands
// of a stock stand file (or, hand-made, in place of them), and its
// per-airport settings taken over.
#include "fuzz_support.h"

#include "parking/learned_stand_file.h"
#include "parking/stand_file_reader.h"
#include "records/stands.h"

#include <pugixml.hpp>

#include <cstdint>
#include <exception>

using namespace apv;

namespace {
std::vector<Stand> stockStands;
const std::filesystem::path learnedFile = "airports/learned/stock/EDDF.xml";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::gf_loadReferenceData();
    pugi::xml_document doc;
    doc.load_file(fuzz::gf_dataFile("downloads/MSFS/archive/stock/EDDF.xml").c_str());
    lf_readParkPositions(doc, stockStands);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_writeInput(learnedFile, data, size);
    std::vector<Stand> merged = stockStands;
    bool handmade = false;
    try {
        lf_readLearned(learnedFile, ApfInfo{"Frankfurt am Main", "stock", 364}, merged, handmade);
    } catch (const std::exception&) {
    }
    std::error_code ec;
    std::filesystem::remove("airports/learned/stock/EDDF.0.xml", ec);
    return 0;
}
