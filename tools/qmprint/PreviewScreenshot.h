#pragma once

// Pictures of the print preview window for anyone without a desktop: the window opened on
// `printer`'s document, grabbed as PNG files in `dir`: preview.png (page 1 at "&Width",
// the controls in the strip across the top) and preview-vertical.png (the controls in the
// column at the left). Needs a QApplication (the offscreen platform will do).

#include <string>

class TQmPrinter;

// False when the window could not be shown or an image could not be written.
bool SavePreviewScreenshots(TQmPrinter& printer, const std::string& dir);
