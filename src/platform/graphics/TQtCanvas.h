#pragma once

// TCanvas on a QPainter: what a metafile records and what a printer page receives. The
// painter stays the caller's and must be active for the canvas's lifetime.

#include "platform/graphics/TCanvas.h"

#include <QFont>

class QPainter;

class TQtCanvas : public TCanvas {
public:
    explicit TQtCanvas(QPainter& painter);

    void SetExtent(int width, int height) override;
    void SetBrushColor(TColor color) override;
    void SetPen(TPen pen) override;
    void SetFont(const TCanvasFont& font) override;
    TPen Pen() const override { return FPen; }

    void FillRect(const TRect& rect) override;
    void Rectangle(const TRect& rect) override;
    void Line(TPoint from, TPoint to) override;
    void StretchText(const TRect& rect, const std::string& text) override;
    void Draw(TPoint at, const TMetafile& picture) override;
    void StretchDraw(const TRect& rect, const TMetafile& picture) override;

    QPainter& Painter() const { return FPainter; }
    // The Qt font a TCanvasFont becomes: the family asked for, fixed pitch, its point size
    // as a pixel size at 96 units per inch (so that a picture played on a printer of any
    // resolution keeps its text the size it was recorded at).
    static QFont ToQFont(const TCanvasFont& font);

private:
    QPainter& FPainter;
    TPen FPen;
    TColor FBrush = clWhite;
    QFont FFont;
};
