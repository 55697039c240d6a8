#pragma once

// A picture of the grid preview window for anyone without a desktop: a small sales grid
// filled through TQmPrintGrid as a report fills it (right-aligned numbers, a centred
// column, a yellow total row), written as a PNG. Needs a QApplication (the offscreen
// platform will do).

#include <string>

// False when the image could not be written.
bool SaveGridScreenshot(const std::string& path);
