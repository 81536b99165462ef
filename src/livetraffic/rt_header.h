#pragma once
// The header fields of the window that the live-traffic client writes. Until
// the main window record takes them over they live here; the window reads them
// when it paints the header band.
#include "livetraffic/rt_client.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace apv {

struct RtHeader {
    std::atomic<bool> rtConnected{false};
    std::atomic<std::int32_t> qnhDisplay{0};
    std::atomic<ReaderState> weatherState{READER_STOPPED};
    std::atomic<ReaderState> trafficState{READER_STOPPED};
};

extern RtHeader rtHeader;

// The licence line ("RT standard license, 12 days left"); any thread.
void gf_setLicenseText(std::string text);
std::string gf_licenseText();

// Invalidates the header band (0,28)-(880,112); the window sets the hook.
extern std::function<void()> rtRepaintHeader;
void gf_repaintRtHeader();

} // namespace apv
