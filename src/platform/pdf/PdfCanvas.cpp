#include "platform/pdf/PdfCanvas_p.h"

#include "platform/graphics/TMetafile.h"
#include "platform/graphics/TQtCanvas.h"
#include "platform/text/Utf8.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace qmprint::detail::pdf {

QColor ToQColor(TColor color)
{
    return ColorToQColor(color, QPalette());
}

TPdfCanvas::TPdfCanvas(TState& state, const TMapping& outer, const TRect& target)
    : FState(state),
      FOuter(outer),
      FBase(outer),
      FFitting(true),
      FTarget(target)
{
    Start();
}

void TPdfCanvas::SetExtent(int width, int height)
{
    if (!FFitting)
        return;
    FHasExtent = width > 0 && height > 0;
    if (!FHasExtent)
        return;
    const double sx = static_cast<double>(FTarget.Width()) / width;
    const double sy = static_cast<double>(FTarget.Height()) / height;
    FBase = {FOuter.Sx * sx, FOuter.Sy * sy, FOuter.X(FTarget.Left), FOuter.Y(FTarget.Top)};
}

void TPdfCanvas::SetPen(TPen pen)
{
    FPen = pen;
    FPenColor = ToQColor(pen.Color);
}

void TPdfCanvas::SetFont(const TCanvasFont& font)
{
    if (!FFace || !(FFace->Key == font))
        FFace = &FState.Face(font);
}

void TPdfCanvas::FillRect(const TRect& rect)
{
    if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // White changes nothing where the sheet is still white: the white a text is
    // written on is left out unless it hides something drawn before it.
    const TArea area = Area(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (FBrush.rgba() == 0xFFFFFFFF) {
        if (!FState.Marks.Overlap(area))
            return;
    } else {
        FState.Marks.Add(area);
    }
    FState.EndText();
    FState.SetFill(FBrush);
    Box(rect.Left, rect.Top, rect.Width(), rect.Height());
    FState.Content += "f\n";
}

void TPdfCanvas::Rectangle(const TRect& rect)
{
    if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // The outline reaches half a unit either side of the units it is drawn on; a white
    // inside leaves no mark.
    if (FBrush.rgba() == 0xFFFFFFFF) {
        FState.Marks.Add(Area(rect.Left - 1, rect.Top - 1, rect.Left + 1, rect.Bottom + 1));
        FState.Marks.Add(Area(rect.Right - 2, rect.Top - 1, rect.Right, rect.Bottom + 1));
        FState.Marks.Add(Area(rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Top + 1));
        FState.Marks.Add(Area(rect.Left - 1, rect.Bottom - 2, rect.Right + 1, rect.Bottom));
    } else {
        FState.Marks.Add(Area(rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1));
    }
    FState.EndText();
    FState.SetFill(FBrush);
    StrokeStart();
    // A one-unit pen drawn on the integer grid covers the units from Left to Right - 1.
    AppendNumbers(FState.Content, {double(rect.Left), double(rect.Top), rect.Width() - 1.0, rect.Height() - 1.0});
    FState.Content += "re B Q\n";
}

void TPdfCanvas::Line(TPoint from, TPoint to)
{
    if (Hidden())
        return;
    // A pen of one unit with square ends.
    FState.Marks.Add(Area(std::min(from.X, to.X) - 1, std::min(from.Y, to.Y) - 1, std::max(from.X, to.X) + 1,
        std::max(from.Y, to.Y) + 1));
    // The rules of a page are drawn one after the other with one pen: one path strokes them all.
    const bool sameStroke = FPenColor.rgb() == FState.Stroke.rgb() && (FPen.Style == psDot) == FState.Dotted;
    if (!FState.InPath || !(FState.PathMapping == FBase) || !sameStroke) {
        FState.EndText();
        StrokeStart();
        FState.InPath = true;
        FState.PathMapping = FBase;
    }
    AppendNumbers(FState.Content, {double(from.X), double(from.Y)});
    FState.Content += "m ";
    AppendNumbers(FState.Content, {double(to.X), double(to.Y)});
    FState.Content += "l\n";
}

void TPdfCanvas::StretchText(const TRect& rect, const std::string& text)
{
    if (Hidden() || text.empty() || rect.Width() <= 0 || rect.Height() <= 0 || !FFace || !FFace->File)
        return;
    TFace& face = *FFace;
    FGlyphs.clear();
    FBytes.clear();
    bool oneFont = true;
    // The run's advance and the box its outlines lie in, in thousandths of the em.
    double width = 0;
    double inkLeft = HUGE_VAL, inkBottom = HUGE_VAL, inkRight = -HUGE_VAL, inkTop = -HUGE_VAL;
    for (std::size_t position = 0; position < text.size();) {
        const auto byte = static_cast<unsigned char>(text[position]);
        const char32_t c = byte < 0x80 ? (++position, byte) : ReadUtf8(text, position);
        const TCharGlyph& glyph = c < face.Ascii.size() && face.Ascii[c].File ? face.Ascii[c]
                                                                              : FState.CharGlyph(face, c);
        FGlyphs.push_back(&glyph);
        FBytes += glyph.Byte;
        oneFont = oneFont && glyph.Font == FGlyphs.front()->Font;
        if (glyph.Ink.Left < glyph.Ink.Right) {
            inkLeft = std::min(inkLeft, width + glyph.Ink.Left);
            inkBottom = std::min(inkBottom, double(glyph.Ink.Bottom));
            inkRight = std::max(inkRight, width + glyph.Ink.Right);
            inkTop = std::max(inkTop, double(glyph.Ink.Top));
        }
        width += glyph.Width;
    }
    if (width <= 0 || face.Height <= 0)
        return;
    // The text's own box (its advance by the face's height) stretched onto the
    // rectangle (in points, the y axis up): the font's size, its horizontal
    // scale and the baseline's origin. Every number is taken as written, so that the
    // moves from one item to the next add up to where the reader puts them.
    const double sy = -FBase.Sy * rect.Height() / face.Height;
    const double size = Rounded(face.PixelSize * sy);
    if (size <= 0)
        return;
    const double scale = Rounded(FBase.Sx * rect.Width() * 1000.0 / width / size * 100.0);
    // A text squeezed to no width at all shows nothing, and would have nothing to kern by.
    if (scale <= 0)
        return;
    const double x = FBase.X(rect.Left);
    const double y = FBase.Y(rect.Top) - face.Ascent * sy;
    FState.EndPath();
    FState.SetFill(FPenColor);
    const double at = FState.ShowAt(x, y, size, scale, FGlyphs, width, oneFont ? FBytes : std::string_view());
    if (inkLeft < inkRight) {
        const double sx = size / 1000.0 * scale / 100.0, sy1 = size / 1000.0;
        FState.Marks.Add(
            {at + inkLeft * sx, FState.LineY + inkBottom * sy1, at + inkRight * sx, FState.LineY + inkTop * sy1});
    }
    if (face.Key.Underline) {
        const double thickness = std::max(face.LineWidth, 1.0) * sy;
        const double under = y - face.UnderlinePos * sy - thickness / 2;
        FState.EndText();
        AppendNumbers(FState.Content, {x, under, FBase.Sx * rect.Width(), thickness});
        FState.Content += "re f\n";
        FState.Marks.Add(TArea::Around(x, under, x + FBase.Sx * rect.Width(), under + thickness));
    }
}

void TPdfCanvas::Draw(TPoint at, const TMetafile& picture)
{
    if (Hidden())
        return;
    Play([&](QPainter& painter) { picture.Draw(painter, QPointF(at.X, at.Y)); });
}

void TPdfCanvas::StretchDraw(const TRect& rect, const TMetafile& picture)
{
    if (Hidden())
        return;
    Play([&](QPainter& painter) {
        picture.StretchDraw(painter, QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
    });
}

void TPdfCanvas::StretchPaint(const TRect& rect, const std::function<void(TCanvas&)>& paint)
{
    if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    TPdfCanvas stretched(FState, FBase, rect);
    paint(stretched);
}

void TPdfCanvas::Start()
{
    SetPen({});
    SetBrushColor(clWhite);
    SetFont({});
}

TArea TPdfCanvas::Area(double left, double top, double right, double bottom) const
{
    return TArea::Around(FBase.X(left), FBase.Y(top), FBase.X(right), FBase.Y(bottom));
}

void TPdfCanvas::Box(double left, double top, double width, double height)
{
    AppendNumbers(FState.Content, {FBase.X(left), FBase.Y(top), width * FBase.Sx, height * FBase.Sy});
    FState.Content += "re ";
}

void TPdfCanvas::StrokeStart()
{
    std::string& c = FState.Content;
    FState.SetStroke(FPenColor);
    if ((FPen.Style == psDot) != FState.Dotted) {
        FState.Dotted = FPen.Style == psDot;
        c += FState.Dotted ? "0 J [1 2] 0 d\n" : "2 J [] 0 d\n";
    }
    c += "q ";
    AppendNumbers(c, {FBase.Sx, 0, 0, FBase.Sy, FBase.Dx, FBase.Dy});
    c += "cm ";
}

}  // namespace qmprint::detail::pdf
