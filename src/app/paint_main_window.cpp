/*
 * Draws the whole main window in one pass on the device context handed to lf_paintMainWindow. That
 * context is stored in mainWindow.hdc first, because the fill, segment and text helpers all read
 * it from there. Bands are filled before lines and text are put on them, since later drawing
 * covers earlier drawing. Counts, states and texts come from mainWindow, and the message band
 * comes last, under the mutex of its texts.
 */
#include "shell/main_window.h"
#include "app/paint.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/utf16.h"
#include "foundation/version.h"

#include <fmt/format.h>

#include <stdexcept>

namespace apv {

namespace {
void lf_fill(const Rect& r, const Brush& brush) { gf_fillRect(mainWindow.hdc, r, brush); }

void lf_segment(const Pen& pen, Point from, Point to)
{
    gf_selectPen(mainWindow.hdc, pen);
    gf_moveTo(mainWindow.hdc, from.x, from.y);
    gf_lineTo(mainWindow.hdc, to.x, to.y);
}

// A reader that runs without data still counts, so its last figure stays in the header; other
// states hide it.
bool lf_readerShown(ReaderState s) { return s == READER_OK || s == READER_NO_DATA; }
} // namespace

void lf_drawText(int x, int y, const std::string& text, Colour colour)
{
    HDC dc = mainWindow.hdc;
    gf_setTextColour(dc, colour);
    // A text that cannot be converted ends in the log, so it costs only its own line and the rest
    // of the paint goes on.
    try {
        const std::u16string wide = win32::utf8ToUtf16(text);
        gf_textOut(dc, x, y, wide);
    } catch (const win32::Utf8ConversionException& e) {
        gf_log(fmt::format("{} conversion exception {}, error code: {}", text, e.what(), e.errorCode));
    } catch (const std::overflow_error& e) {
        gf_log(fmt::format("{} {}", text, e.what()));
    }
}

void lf_paintHeaderPanel()
{
    MainWindow& w = mainWindow;
    const bool connected = w.simConnected;
    const std::string detail = w.simDetailText.get();
    // Being ready is not enough for green: with an empty detail text the swatch stays yellow. The
    // status line below takes the same colour.
    const Colour swatch = !connected ? colours::red
                          : (w.simReady && !detail.empty()) ? colours::green
                                                            : colours::yellow;
    lf_fill(Rect{397, 30, 425, 112}, gf_createSolidBrush(swatch));
    lf_drawText(398, 63, "Sim", colours::black);

    if (connected) {
        std::string status = w.simStatusText.get();
        const std::string stand = w.userStandText.get();
        if (!stand.empty())
            status += ", user stand " + stand;
        lf_drawText(5, 35, status, swatch);
        // The detail line drops to yellow while the span is unknown, even beside a green swatch.
        lf_drawText(5, 63, detail, w.userSpanKnown ? swatch : colours::yellow);
    } else {
        lf_drawText(5, 35, fmt::format("MSFS 20{} mode", msfs2020Par.value ? "20" : "24"), colours::green);
    }

    // Loaded once, so that the test and the printed number agree even if another thread changes
    // the count in between.
    const auto liveries = w.liveryCount.load();
    if (liveries > 0)
        lf_drawText(5, 91, fmt::format("# liveries: {}", liveries), colours::green);
    else
        lf_drawText(5, 91, "# liveries: ...", colours::red);
    const int simaddon = w.simaddonCount;
    if (simaddon > 0)
        lf_drawText(141, 91, fmt::format("# {}: {}", "simaddon", simaddon),
                    w.simaddonOk ? colours::green : colours::yellow);
    else
        lf_drawText(141, 91, std::string("# ") + "simaddon" + ": ...", colours::yellow);
    const int thirdp = w.thirdpCount;
    if (thirdp > 0)
        lf_drawText(278, 91, fmt::format("# thirdp: {}", thirdp), colours::green);
    else
        lf_drawText(278, 91, "# thirdp: ...", colours::yellow);

    const bool rtConnected = w.rtConnected;
    // rtStarting wins over the connection state, so the swatch stays black until the run start
    // clears it.
    const Colour rt = w.rtStarting ? colours::black : rtConnected ? colours::green : colours::red;
    lf_fill(Rect{425, 30, 453, 112}, gf_createSolidBrush(rt));
    lf_drawText(430, 63, "RT", colours::black);

    // Uses the copy taken above, so the swatch and these texts cannot disagree within one paint.
    if (rtConnected) {
        lf_drawText(458, 35, w.licenseText.get(), colours::green);
        const ReaderState weather = w.weatherState;
        if (weather != READER_STOPPED)
            lf_drawText(458, 63, "Weather", weather == READER_OK ? colours::green : colours::yellow);
        const ReaderState traffic = w.trafficState;
        if (traffic != READER_STOPPED)
            lf_drawText(458, 91, "Traffic", traffic == READER_OK ? colours::green : colours::yellow);
    }
    // Drawn after both swatches: they meet at x = 425, and the right one would cover the line.
    lf_segment(w.blackPen, {425, 29}, {425, 112});
}

void lf_paintMainWindow(HDC dc)
{
    MainWindow& w = mainWindow;
    w.hdc = dc;

    lf_fill(titleStrip, w.blackBrush);
    lf_fill(headerBand, w.blackBrush);
    lf_fill(settingsPanel, w.lightBlueBrush);
    lf_fill(parkingBand, w.blackBrush);
    lf_fill(messageBand, w.greenBrush);

    for (int y : {28, 113, 449, 392})
        lf_segment(w.whitePen, {0, y}, {880, y});
    // Has to precede the first text, or the letters would stand on boxes of the background colour
    // instead of on the bands.
    gf_setBackgroundMode(dc, BackgroundMode::Transparent);

    lf_drawText(3, 7, fmt::format("Version {}", programVersion.toText()), colours::green);
    lf_drawText(390, 7, "APVA", colours::green);
    lf_drawText(632, 7, productLine, colours::green);

    for (const auto& [from, to] : w.dividers)
        lf_segment(w.blackPen, from, to);
    lf_segment(w.blackPen, {642, 140}, {642, 308});

    lf_paintHeaderPanel();

    if (w.rtConnected) {
        // A value of 0 is not drawn. The width of 4 pads 998 with a blank, so that it lines up
        // with 1013.
        if (lf_readerShown(w.weatherState) && w.qnhDisplay > 0)
            lf_drawText(642, 63, fmt::format("qnh: {:4}", w.qnhDisplay.load()), colours::green);
        if (lf_readerShown(w.trafficState))
            lf_drawText(642, 91, fmt::format("live: {:3}", w.liveCount.load()), colours::green);
    }

    lf_paintLabels();
    lf_paintParkingStatus();

    // Held to the end of the function, so that neither text can change between its test and its
    // drawing.
    std::lock_guard lock(w.messageMutex);
    // An error hides the message, which shows again only once the error text is empty.
    if (!w.errorText.empty()) {
        lf_fill(messageBand, w.redBrush);
        lf_drawText(3, 455, w.errorText, colours::yellow);
    } else {
        lf_fill(messageBand, w.greenBrush);
        if (!w.messageText.empty())
            lf_drawText(3, 455, w.messageText, colours::yellow);
    }
}

} // namespace apv
