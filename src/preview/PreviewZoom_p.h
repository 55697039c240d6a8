#pragma once

// The zoom arithmetic of the preview window, apart from any widget: the zoom a button or a
// click gives, the size of the page on screen and where a click scrolls to. Zoom is in
// percent; one picture unit is zoom/100 screen pixels.

#include "engine/PageGeometry.h"

#include <optional>

namespace qmprint::detail {

inline constexpr int MinZoom = 20;
inline constexpr int MaxZoom = 400;
inline constexpr int ZoomSpinStep = 20;
inline constexpr int ZoomClickStep = 40;
// The page sits this far from the top-left corner of its paint area, which is as much larger.
inline constexpr int PageInset = 10;

// A picture extent for a paper extent in inches.
int PictureExtent(double inches);

// "&100%": the zoom that shows the page about life-size on a screen this wide.
int RealSizeZoom(int screenWidth);
// "&Width": the largest whole zoom at which the page and its inset fit `viewWidth`, the
// inside of the page area beside its vertical scroll bar, so that no horizontal bar shows.
int FitWidthZoom(int viewWidth, int pictureWidth);
// "&Full": the whole page in the area, whichever side limits it.
int FitPageZoom(int availableWidth, int availableHeight, int pictureWidth, int pictureHeight);

enum class TMouseZoom { In, Out };
// The zoom after a click on the page; nothing when the zoom is already at its limit (the
// page is only repainted).
std::optional<int> ClickZoom(double zoom, TMouseZoom direction);

// The scroll position after a click at `click` (before the zoom changed), for a view of
// `viewExtent` over a page area of `pageExtent`: the click is brought to the middle.
int ScrollAfterClick(int click, int viewExtent, int pageExtent);

// A picture extent on screen at `zoom` percent.
int ScreenExtent(int pictureExtent, double zoom);

// One arrow-key step of a scroll bar, kept within 0..maximum.
int ScrollStep(int position, int maximum, int delta);
inline constexpr int KeyScrollStep = 20;

}  // namespace qmprint::detail
