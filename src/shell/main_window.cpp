/*
 * Builds the global window object with its brushes, pens and divider lines, and sends repaint
 * requests to the window handle it holds.
 */
#include "shell/main_window.h"

namespace apv {

MainWindow mainWindow;

// The apv:: is needed: here the bare name means the member, and the reference would bind to
// itself.
MainWindow::MainWindow()
    : mainWindowXPar(apv::mainWindowXPar),
      mainWindowYPar(apv::mainWindowYPar),
      redBrush(gf_createSolidBrush(colours::red)),
      lightBlueBrush(gf_createSolidBrush(colours::lightBlue)),
      blackBrush(gf_createSolidBrush(colours::black)),
      greenBrush(gf_createSolidBrush(colours::green)),
      yellowBrush(gf_createSolidBrush(colours::yellow)),
      blackPen(gf_createPen(colours::black)),
      whitePen(gf_createPen(colours::white)),
      dividers{{{{0, 140}, {880, 140}},
                {{0, 168}, {642, 168}},
                {{0, 196}, {642, 196}},
                {{0, 224}, {880, 224}},
                {{0, 252}, {642, 252}},
                {{0, 280}, {642, 280}},
                {{0, 308}, {880, 308}}}}
{
    // Set last, so a thread that reads true finds the members built.
    initialised.store(true, std::memory_order_seq_cst);
}

MainWindow::~MainWindow()
{
    hdc = nullptr;
    hwnd = nullptr;
}

void gf_invalidateRegion(const Rect& region) { gf_invalidateRect(mainWindow.hwnd.load(), &region, true); }

} // namespace apv
