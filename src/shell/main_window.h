#pragma once
// The one main window object: its position settings, drawing tools, the
// display fields other subsystems write from their own threads, the regions
// through which they ask for a repaint, and the status line.
#include "shell/reader_state.h"
#include "shell/shared_text.h"
#include "foundation/settings.h"
#include "platform/window/paint.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

namespace apv {

namespace colours {
inline constexpr Colour black{0, 0, 0};
inline constexpr Colour white{255, 255, 255};
inline constexpr Colour green{50, 205, 50};
inline constexpr Colour yellow{255, 255, 0};
inline constexpr Colour red{255, 0, 0};
inline constexpr Colour lightBlue{153, 204, 255};
inline constexpr Colour grey{160, 160, 160};
} // namespace colours

// Client rectangles; writers invalidate exactly one of the four named bands.
inline constexpr Rect titleStrip{0, 0, 880, 28};
inline constexpr Rect headerBand{0, 28, 880, 112};
inline constexpr Rect settingsPanel{0, 112, 880, 392};
inline constexpr Rect parkingBand{0, 392, 880, 448};
inline constexpr Rect messageBand{0, 448, 880, 476};

inline constexpr int mainWindowWidth = 880;
inline constexpr int mainWindowHeight = 516;

class MainWindow {
public:
    MainWindow();
    virtual ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The stored window position (the settings objects themselves).
    NumberParameter& mainWindowXPar;
    NumberParameter& mainWindowYPar;

    Brush redBrush;
    Brush lightBlueBrush;
    Brush blackBrush;
    Brush greenBrush;
    Brush yellowBrush;
    Pen blackPen;
    Pen whitePen;
    std::array<std::pair<Point, Point>, 7> dividers;

    // Guards messageText, errorText, messageShownAt and the painting of the message band.
    std::mutex messageMutex;
    HDC hdc = nullptr;                      // the paint in progress (UI thread)
    std::atomic<HWND> hwnd{nullptr};
    std::string messageText;                // under messageMutex
    std::string errorText;                  // under messageMutex
    SharedText simDetailText;
    SharedText parkAirportName;
    SharedText parkAirportInfo;
    SharedText qualityFactorText;
    SharedText simStatusText;
    SharedText licenseText;
    SharedText userStandText;
    SharedText objectIdText;
    std::atomic<float> averageFitStatic{-1.0f};
    std::atomic<float> averageFitLive{-1.0f};
    std::atomic<std::int64_t> liveryCount{-1};
    std::atomic<std::int32_t> parkingRowY{399};
    std::atomic<std::int32_t> messageClock{0};
    std::int32_t messageShownAt = 0;        // under messageMutex
    std::atomic<std::int32_t> parkingUpdates{0};
    std::atomic<std::int32_t> liveCount{0};
    std::atomic<std::int32_t> simaddonCount{0};
    std::atomic<std::int32_t> thirdpCount{0};
    std::atomic<std::int32_t> maxPark{0};
    std::atomic<std::int32_t> maxParkPercent{0};
    std::atomic<std::int32_t> parkedLiveCount{0};
    std::atomic<std::int32_t> parkedStaticCount{0};
    std::atomic<std::int32_t> qnhDisplay{0};
    std::atomic<std::int32_t> standCount{0};
    std::atomic<std::int32_t> renewalCountdown{0};
    std::atomic<bool> handmadeMark{false};
    std::atomic<bool> rtStarting{true};
    std::atomic<bool> rtConnected{false};
    std::atomic<bool> parkAirportLoaded{false};
    std::atomic<bool> simConnected{false};
    std::atomic<bool> simReady{false};
    std::atomic<bool> userSpanKnown{true};
    std::atomic<bool> simaddonOk{true};
    std::atomic<bool> staticMark{false};
    std::atomic<bool> reservedStandOk{false};
    std::atomic<bool> timeShiftEnabled{true};
    std::atomic<bool> initialised{false};
    std::atomic<ReaderState> trafficState{READER_STOPPED};
    std::atomic<ReaderState> weatherState{READER_STOPPED};
};

extern MainWindow mainWindow;

// Invalidates a region of the main window (erasing it); any thread, nothing
// while the window does not exist.
void gf_invalidateRegion(const Rect& region);

} // namespace apv
