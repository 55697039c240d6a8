#pragma once

// A canvas that records onto a TMetafile. Opening it starts the picture afresh; the picture
// is complete when the canvas is destroyed (also when drawing failed and unwinds past it).
// SetExtent sets the picture's declared size.

#include "platform/core/Export.h"
#include "platform/graphics/TQtCanvas.h"

#include <QPainter>

QMPRINT_PUBLIC_BEGIN

class TMetafile;

class TMetafileCanvas : public TCanvas {
public:
    // Records into `metafile` until the canvas is destroyed.
    explicit TMetafileCanvas(TMetafile& metafile);
    ~TMetafileCanvas() override;
    TMetafileCanvas(const TMetafileCanvas&) = delete;
    TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;

    void SetExtent(int width, int height) override;
    void SetBrushColor(TColor color) override { FCanvas.SetBrushColor(color); }
    void SetPen(TPen pen) override { FCanvas.SetPen(pen); }
    void SetFont(const TCanvasFont& font) override { FCanvas.SetFont(font); }
    TPen Pen() const override { return FCanvas.Pen(); }
    void FillRect(const TRect& rect) override { FCanvas.FillRect(rect); }
    void Rectangle(const TRect& rect) override { FCanvas.Rectangle(rect); }
    void Line(TPoint from, TPoint to) override { FCanvas.Line(from, to); }
    void StretchText(const TRect& rect, const std::string& text) override { FCanvas.StretchText(rect, text); }
    void Draw(TPoint at, const TMetafile& picture) override { FCanvas.Draw(at, picture); }
    void StretchDraw(const TRect& rect, const TMetafile& picture) override { FCanvas.StretchDraw(rect, picture); }
    void StretchPaint(const TRect& rect, const std::function<void(TCanvas&)>& paint) override
    {
        FCanvas.StretchPaint(rect, paint);
    }

    // The painter recording the picture.
    QPainter& Painter() { return FPainter; }

private:
    TMetafile& FMetafile;
    QPainter FPainter;
    TQtCanvas FCanvas;
};

QMPRINT_PUBLIC_END
