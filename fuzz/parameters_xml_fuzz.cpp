// Feeds bytes to the reading of parameters.xml at start-up: every stored
// setting read (or its default kept) and the file written anew.
#include "fuzz_support.h"

#include "foundation/parameters_xml.h"
#include "foundation/settings.h"

#include <cstdint>
#include <exception>

using namespace apv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::gf_workFolder();
    gf_useParametersXmlPath((fuzz::gf_workFolder() / "parameters.xml").string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::gf_writeInput("parameters.xml", data, size);
    try {
        gf_readParameterFile(gf_registeredParameters());
    } catch (const std::exception&) {
    }
    return 0;
}
