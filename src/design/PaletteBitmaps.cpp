/*
 * Finds a component class's palette picture in the Qt resources by its upper-case name and masks
 * out its background colour.
 */
#include "design/PaletteBitmaps.h"

#include "platform/text/Utf8.h"

#include <QBitmap>

std::string PaletteBitmapName(const std::string& ClassName)
{
    return UpperCase(ClassName);
}

QImage PaletteBitmap(const std::string& ClassName)
{
    return QImage(QStringLiteral(":/qmprint/palette/%1.bmp").arg(QString::fromStdString(PaletteBitmapName(ClassName))));
}

QPixmap PaletteImage(const std::string& ClassName)
{
    const QImage bitmap = PaletteBitmap(ClassName);
    // A null image has height 0, so the pixel read below would ask for row -1.
    if (bitmap.isNull())
        return {};
    QPixmap image = QPixmap::fromImage(bitmap);
    image.setMask(QBitmap::fromImage(bitmap.createMaskFromColor(bitmap.pixel(0, bitmap.height() - 1))));
    return image;
}
