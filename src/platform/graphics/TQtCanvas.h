#pragma once

// TCanvas on a QPainter: what a metafile records and what a printer page receives. The
// painter stays the caller's and must be active for the canvas's lifetime; the painter's
// transform when the canvas is made is the canvas's own coordinate system.

#include "platform/graphics/TCanvas.h"

#include <QFont>
#include <QTransform>

class QPainter;

class TQtCanvas : public TCanvas {
public:
    explicit TQtCanvas(QPainter& painter);
    ~TQtCanvas() override;
    TQtCanvas(const TQtCanvas&) = delete;
    TQtCanvas& operator=(const TQtCanvas&) = delete;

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
    // Text is drawn under its own stretching transform; the other drawing puts the
    // canvas's coordinates back first. Pages draw long runs of text, and setting the
    // transform once per text is much cheaper than saving and restoring around each.
    void UseCanvasTransform();

    QPainter& FPainter;
    QTransform FBase;
    bool FTextTransform = false;
    TPen FPen;
    TColor FBrush = clWhite;
    TCanvasFont FCanvasFont;
    bool FHaveFont = false;
    QFont FFont;
    // Metrics of FFont in picture units
    double FAdvance = 0;  // of one character, for a fixed-pitch face
    double FHeight = 0;
    double FAscent = 0;
    bool FFixedPitch = false;
};
