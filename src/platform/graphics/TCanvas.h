#pragma once

// A drawing surface in the units of whatever it draws on (picture units for a metafile,
// device pixels for a printer page). Page rendering draws through this interface only, so
// one routine serves pictures, printers and the recording canvas of the tests.
//
// Rectangles follow the convention of the platform's canvases: Right and Bottom lie just
// outside the area (a FillRect of (0, 0, 10, 5) covers 10 by 5 units).

#include "platform/core/Export.h"
#include "platform/graphics/TColor.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

QMPRINT_PUBLIC_BEGIN

class TMetafile;

// Plain geometry under generic names: in namespace qmprint, with the T... names hosts use.
namespace qmprint {

namespace detail {
// to - from, held within the range of an int: a rectangle may span every int there is.
constexpr int SaturatedSpan(int from, int to)
{
    const long long span = static_cast<long long>(to) - from;
    return span > INT_MAX ? INT_MAX : span < INT_MIN ? INT_MIN : static_cast<int>(span);
}
}  // namespace detail

// A rectangle of a canvas, in its units; Right and Bottom lie just outside it.
struct TRect {
    int Left = 0;    // its left side
    int Top = 0;     // its top
    int Right = 0;   // its right side
    int Bottom = 0;  // its bottom
    // Right - Left, at most INT_MAX (and at least INT_MIN) however far apart the sides lie.
    int Width() const { return qmprint::detail::SaturatedSpan(Left, Right); }
    // Bottom - Top, held within the range of an int alike.
    int Height() const { return qmprint::detail::SaturatedSpan(Top, Bottom); }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// A point of a canvas, in its units.
struct TPoint {
    int X = 0;  // rightwards
    int Y = 0;  // downwards
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

}  // namespace qmprint

using qmprint::TPoint;
using qmprint::TRect;

enum TPenStyle : std::uint8_t { psSolid, psDot };

// How lines and outlines are drawn.
struct TPen {
    TPenStyle Style = psSolid;  // solid or dotted
    TColor Color = clBlack;     // their colour
    friend bool operator==(const TPen&, const TPen&) = default;
};

// The face text is drawn in.
struct TCanvasFont {
    std::string Name = "Courier New";  // the family
    int Size = 18;                     // points, at the 96 units per inch of a picture
    bool Bold = false;                 // bold
    bool Italic = false;               // italic
    bool Underline = false;            // underlined
    bool FixedPitch = true;            // every character as wide as the others
    friend bool operator==(const TCanvasFont&, const TCanvasFont&) = default;
};

// A surface the page painter draws on: a picture, a Qt painter, a printer's page, or a
// recording of every call for tests.
class TCanvas {
public:
    virtual ~TCanvas() = default;

    // The extent of the surface; a picture canvas takes it as the picture's declared size.
    virtual void SetExtent(int width, int height) = 0;

    // Start as a white brush, a solid black pen of one unit and the default TCanvasFont.
    virtual void SetBrushColor(TColor color) = 0;
    virtual void SetPen(TPen pen) = 0;
    virtual void SetFont(const TCanvasFont& font) = 0;
    virtual TPen Pen() const = 0;

    // Fills with the brush, no outline.
    virtual void FillRect(const TRect& rect) = 0;
    // Outlines with the pen (the outline lies inside the rectangle) and fills with the brush.
    virtual void Rectangle(const TRect& rect) = 0;
    // A line from `from` to `to` in the pen.
    virtual void Line(TPoint from, TPoint to) = 0;
    // Draws `text` in the current font, stretched so that the text's own box (its advance
    // by the font's height) fills `rect` exactly.
    virtual void StretchText(const TRect& rect, const std::string& text) = 0;
    // A picture unscaled, its origin at `at`.
    virtual void Draw(TPoint at, const TMetafile& picture) = 0;
    // A picture scaled from its declared size onto `rect`.
    virtual void StretchDraw(const TRect& rect, const TMetafile& picture) = 0;
    // Draws what `paint` draws on the canvas it is given, scaled from the extent it sets
    // (before drawing) onto `rect`: the same as StretchDraw of the picture `paint` would
    // record; a drawing that sets no extent of some area draws nothing. This one records
    // that picture; a canvas that can scale its own drawing paints straight through (a
    // printer page then gets its text and lines without a picture in between).
    virtual void StretchPaint(const TRect& rect, const std::function<void(TCanvas&)>& paint);
};

QMPRINT_PUBLIC_END
