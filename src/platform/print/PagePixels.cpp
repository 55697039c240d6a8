/*
 * Turns a layout's millimetre lengths into whole pixels, rounding each separately, then takes the
 * rounded margins off the rounded sheet.
 */
#include "platform/print/PagePixels_p.h"

#include <QtMath>

namespace {

int Pixels(qreal millimetres, int resolution)
{
    // A 210 mm width at 600 dpi is 4960.63, giving 4961.
    return qRound(millimetres / 25.4 * resolution);
}

}  // namespace

TPagePixels PagePixels(const QPageLayout& layout, int resolution)
{
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    TPagePixels pixels;
    pixels.Paper = QSize(Pixels(paper.width(), resolution), Pixels(paper.height(), resolution));
    // The page size ignores the layout's orientation, so landscape swaps the sides here.
    if (layout.orientation() == QPageLayout::Landscape)
        pixels.Paper.transpose();
    // Margins belong to the page as it is turned.
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    const int left = Pixels(margins.left(), resolution);
    const int top = Pixels(margins.top(), resolution);
    const int right = Pixels(margins.right(), resolution);
    const int bottom = Pixels(margins.bottom(), resolution);
    // Margins wider than the sheet give zero, not a negative size.
    pixels.Printable = QRect(
        left, top, qMax(0, pixels.Paper.width() - left - right), qMax(0, pixels.Paper.height() - top - bottom));
    return pixels;
}
