/*
 * Holds the header's shared state; the licence text needs a mutex where the other fields are
 * atomics.
 */
#include "livetraffic/rt_header.h"

#include <mutex>

namespace apv {

RtHeader rtHeader;
std::function<void()> rtRepaintHeader;

namespace {
std::mutex licenseMutex;
std::string licenseText;
} // namespace

void gf_setLicenseText(std::string text)
{
    std::lock_guard lock(licenseMutex);
    licenseText = std::move(text);
}

// Returns a copy made under the lock, which a later gf_setLicenseText cannot change.
std::string gf_licenseText()
{
    std::lock_guard lock(licenseMutex);
    return licenseText;
}

void gf_repaintRtHeader()
{
    if (rtRepaintHeader)
        rtRepaintHeader();
}

} // namespace apv
