#pragma once

// The canvas a PDF page is drawn on: text as runs of glyphs, rules and boxes as paths, and
// pictures played through the picture engine.

#include "platform/graphics/TCanvas.h"
#include "platform/pdf/PdfDocumentState_p.h"
#include "platform/pdf/PdfPictureEngine_p.h"

#include <QColor>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

namespace qmprint::detail::pdf {

QColor ToQColor(TColor color);

class TPdfCanvas : public TCanvas {
public:
    TPdfCanvas(TState& state, const TMapping& base) : FState(state), FOuter(base), FBase(base) { Start(); }
    // A canvas mapping the extent it is given onto `target` of the canvas mapped by `outer`.
    TPdfCanvas(TState& state, const TMapping& outer, const TRect& target);

    void SetExtent(int width, int height) override;
    void SetBrushColor(TColor color) override { FBrush = ToQColor(color); }
    void SetPen(TPen pen) override;
    void SetFont(const TCanvasFont& font) override;
    TPen Pen() const override { return FPen; }

    void FillRect(const TRect& rect) override;

    void Rectangle(const TRect& rect) override;

    void Line(TPoint from, TPoint to) override;

    void StretchText(const TRect& rect, const std::string& text) override;

    void Draw(TPoint at, const TMetafile& picture) override;
    void StretchDraw(const TRect& rect, const TMetafile& picture) override;
    void StretchPaint(const TRect& rect, const std::function<void(TCanvas&)>& paint) override;

private:
    void Start();
    bool Hidden() const { return FFitting && !FHasExtent; }
    TArea Area(double left, double top, double right, double bottom) const;

    void Box(double left, double top, double width, double height);
    // The platform's pen of one canvas unit, square-ended, drawn in canvas units (so that
    // a stretched canvas's lines are as thick as its units).
    void StrokeStart();
    template <class F>
    void Play(F&& play)
    {
        FState.EndText();
        FState.Engine->Base = FBase;
        // The picture sets its colours on its own, and they are not known here after it.
        FState.Content += "q\n";
        QPainter painter;
        if (painter.begin(FState.PictureDevice.get())) {
            play(painter);
            painter.end();
        }
        FState.EndText();
        FState.Content += "Q\n";
        FState.ForgetText();
    }

    TState& FState;
    TMapping FOuter;
    TMapping FBase;
    bool FFitting = false;
    TRect FTarget;
    bool FHasExtent = false;
    TPen FPen;
    QColor FPenColor = Qt::black;
    QColor FBrush = Qt::white;
    TFace* FFace = nullptr;
    std::vector<const TCharGlyph*> FGlyphs;
    std::string FBytes;  // their codes
};

}  // namespace qmprint::detail::pdf
