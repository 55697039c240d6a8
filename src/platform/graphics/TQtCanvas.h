#pragma once

// TCanvas on a QPainter: what a metafile records and what a printer page receives. The
// painter stays the caller's and must be active for the canvas's lifetime; the painter's
// transform when the canvas is made is the canvas's own coordinate system.

#include "platform/core/Export.h"
#include "platform/graphics/TCanvas.h"

#include <QFont>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class QPainter;

class TQtCanvas : public TCanvas {
public:
    // Draws with `painter`, which must outlive the canvas.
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
    // Paints straight onto this canvas's painter through a canvas whose extent is scaled
    // onto `rect`, with the painter's state put back afterwards.
    void StretchPaint(const TRect& rect, const std::function<void(TCanvas&)>& paint) override;

    // The painter drawn with.
    QPainter& Painter() const { return FPainter; }
    // The Qt font a TCanvasFont becomes: the family asked for, fixed pitch, its point size
    // as a pixel size at 96 units per inch (so that a picture played on a printer of any
    // resolution keeps its text the size it was recorded at).
    static QFont ToQFont(const TCanvasFont& font);

private:
    // A font as this canvas draws with it, measured once (TQtCanvas.cpp).
    struct TFace;

    // A canvas that maps the extent it is given onto `target` (in the painter's current
    // units), sharing the fonts `owner` has measured; until it has an extent of some area
    // it draws nothing.
    TQtCanvas(QPainter& painter, const QRectF& target, TQtCanvas& owner);
    // The starting pen, brush and font.
    void Start();
    bool Hidden() const { return FFitting && !FHasExtent; }

    // Text is drawn under its own stretching transform; the other drawing puts the
    // canvas's coordinates back first. Pages draw long runs of text, and setting the
    // transform once per text is much cheaper than saving and restoring around each.
    void UseCanvasTransform();

    QPainter& FPainter;
    QTransform FOuter;  // the painter's transform when the canvas was made
    QTransform FBase;   // canvas units to the painter's device
    bool FFitting = false;
    QRectF FTarget;
    bool FHasExtent = false;
    bool FTextTransform = false;
    bool FRecording = false;  // onto a picture
    TPen FPen;
    TColor FBrush = clWhite;
    // Pages switch between a handful of fonts item by item; each is measured once, and
    // stretched canvases use the fonts of the canvas they paint on.
    std::vector<std::unique_ptr<TFace>> FOwnFaces;
    std::vector<std::unique_ptr<TFace>>& FFaces;
    TFace* FFace = nullptr;
};

QMPRINT_PUBLIC_END
