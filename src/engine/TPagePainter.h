#pragma once

// The page picture of Windows mode and the preview: a page's text items, rules and
// pictures drawn on the character grid onto any canvas. It reads nothing but the page and
// its format, so that the printer, the preview and the benchmarks draw through one code.

#include "engine/QmPrintTypes.h"
#include "platform/core/Export.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

QMPRINT_PUBLIC_BEGIN

class TCanvas;
struct TPage;

// What a page picture takes from its printer.
struct TPageFormat {
    TFastFont FastFont;             // the base attributes: they give the characters per line
    double PageHeightInches = 0;    // the measured page: it gives the lines of the grid
    std::uint8_t LinesPerPage = 0;  // text and rules past it are cut
    int MarginTop = 0;              // picture units the grid moves down
    int MarginBottom = 0;           // picture units kept free at the bottom (the frame only)
    std::string FontName = "Courier New";
    TPrinterMode Mode = pmWindows;  // pictures are drawn in Windows mode only
    // The preview's picture: it shows the paper's unprintable border (BorderX, BorderY in
    // picture units) and a dotted frame around the printable area.
    bool Screen = false;
    int BorderX = 0;
    int BorderY = 0;
};

// Draws `page` onto `canvas`. Pending window events run after the first text item or rule
// and then every few milliseconds (TEventPacer); the drawing holds `page`, which the
// document copies before writing to a held page, so a handler may change or release the
// document meanwhile. `cancelled` is asked before every item: true ends the drawing there.
void PaintPage(std::shared_ptr<const TPage> page, const TPageFormat& format, TCanvas& canvas,
    const std::function<bool()>& cancelled);

QMPRINT_PUBLIC_END
