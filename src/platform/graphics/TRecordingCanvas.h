#pragma once

// A canvas that keeps every drawing operation with the pen, brush and font in effect, so
// that tests (and the fake printer) can check a page rectangle by rectangle and line by
// line. Pictures drawn on it are kept as copies.

#include "platform/core/Export.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TMetafile.h"

#include <memory>
#include <vector>

QMPRINT_PUBLIC_BEGIN

enum class TCanvasOpKind : std::uint8_t { FillRect, Rectangle, Line, Text, Draw, StretchDraw };

struct TCanvasOp {
    TCanvasOpKind Kind = TCanvasOpKind::FillRect;
    TRect Rect;       // FillRect, Rectangle, Text, StretchDraw
    TPoint From, To;  // Line; Draw puts its origin in From
    TPen Pen;
    TColor Brush = clWhite;
    TCanvasFont Font;                          // Text
    std::string Text;                          // Text
    std::shared_ptr<const TMetafile> Picture;  // Draw, StretchDraw
};

class TRecordingCanvas : public TCanvas {
public:
    void SetExtent(int width, int height) override;
    void SetBrushColor(TColor color) override { FBrush = color; }
    void SetPen(TPen pen) override { FPen = pen; }
    void SetFont(const TCanvasFont& font) override { FFont = font; }
    TPen Pen() const override { return FPen; }

    void FillRect(const TRect& rect) override;
    void Rectangle(const TRect& rect) override;
    void Line(TPoint from, TPoint to) override;
    void StretchText(const TRect& rect, const std::string& text) override;
    void Draw(TPoint at, const TMetafile& picture) override;
    void StretchDraw(const TRect& rect, const TMetafile& picture) override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    const std::vector<TCanvasOp>& Ops() const { return FOps; }
    // The operations of one kind, in drawing order.
    std::vector<TCanvasOp> Ops(TCanvasOpKind kind) const;
    void Clear();

private:
    TCanvasOp& Add(TCanvasOpKind kind);

    int FWidth = 0;
    int FHeight = 0;
    TPen FPen;
    TColor FBrush = clWhite;
    TCanvasFont FFont;
    std::vector<TCanvasOp> FOps;
};

QMPRINT_PUBLIC_END
