/*
 * Converts between inches, picture units, zoom percent and screen pixels, with no state and no
 * widgets. The two fit functions do not hold their result within MinZoom..MaxZoom, which is left
 * to the caller, while ClickZoom stops at those limits itself.
 */
#include "preview/PreviewZoom_p.h"

#include <algorithm>
#include <cmath>

namespace qmprint::detail {

int PictureExtent(double inches)
{
    return RoundHalfEven(inches * PictureUnitsPerInch);
}

int RealSizeZoom(int screenWidth)
{
    switch (screenWidth) {
    case 640: return 88;
    case 800: return 110;
    case 1024: return 138;
    default: return 154;
    }
}

// An unmeasured printer gives an empty picture; a unit keeps the arithmetic finite.
static double Extent(int pictureExtent)
{
    return std::max(pictureExtent, 1);
}

int FitWidthZoom(int viewWidth, int pictureWidth)
{
    // Rounding up could widen the page by most of a percent, past the view.
    int zoom = static_cast<int>(std::floor((viewWidth - PageInset) * 100.0 / Extent(pictureWidth)));
    // ScreenExtent rounds, so the result is checked again: a view of 810 and a picture of 1000
    // give 80, and 800 + 10 just fits.
    while (zoom > 1 && ScreenExtent(pictureWidth, zoom) + PageInset > viewWidth)
        --zoom;
    return zoom;
}

int FitPageZoom(int availableWidth, int availableHeight, int pictureWidth, int pictureHeight)
{
    // The smaller zoom wins: 1030 by 600 for a picture of 800 by 1110 gives 125 and 60, so 60.
    const double byWidth = (availableWidth - 30) * 100.0 / Extent(pictureWidth);
    const double byHeight = availableHeight * 111.0 / Extent(pictureHeight);
    return RoundHalfEven(byWidth < byHeight ? byWidth : byHeight);
}

std::optional<int> ClickZoom(double zoom, TMouseZoom direction)
{
    // From 380 a click in gives 400, as 420 would pass the limit; at 400 it gives nothing.
    if (direction == TMouseZoom::In) {
        if (zoom + ZoomClickStep <= MaxZoom)
            return RoundHalfEven(zoom) + ZoomClickStep;
        if (zoom < MaxZoom)
            return MaxZoom;
        return std::nullopt;
    }
    if (zoom - ZoomClickStep >= MinZoom)
        return RoundHalfEven(zoom) - ZoomClickStep;
    if (zoom > MinZoom)
        return MinZoom;
    return std::nullopt;
}

int ScrollAfterClick(int click, int viewExtent, int pageExtent)
{
    const int w = std::min(viewExtent, pageExtent);
    // With a view of 600 over a page of 1000, a click at 200 scrolls to 0 and one at 500 to 200.
    return click < w * 0.5 ? 0 : click - w / 2;
}

int ScreenExtent(int pictureExtent, double zoom)
{
    return RoundHalfEven(pictureExtent * zoom * 0.01);
}

int ScrollStep(int position, int maximum, int delta)
{
    if (delta > 0)
        return position < maximum ? std::min(position + delta, maximum) : position;
    return position > 0 ? std::max(position + delta, 0) : position;
}

}  // namespace qmprint::detail
