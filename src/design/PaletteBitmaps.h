#pragma once

// The palette's picture of each component class of the package: a 24 x 24 bitmap in 16
// colours kept as a resource named after the class in capitals (TQMPRINTER for TQmPrinter).

#include "platform/core/Export.h"

#include <QImage>
#include <QPixmap>

#include <string>

QMPRINT_PUBLIC_BEGIN

// The resource name of a class's bitmap: the class name in capitals.
std::string PaletteBitmapName(const std::string& ClassName);
// The bitmap as stored (indexed, 16 colours); a null image for a class that has none.
QImage PaletteBitmap(const std::string& ClassName);
// The bitmap as the palette shows it: its bottom-left pixel's colour is transparent, as
// the palette's convention for these bitmaps is. Null for a class that has none.
QPixmap PaletteImage(const std::string& ClassName);

QMPRINT_PUBLIC_END
