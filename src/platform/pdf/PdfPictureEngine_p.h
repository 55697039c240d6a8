#pragma once

// Pictures played into a page's content: a paint engine writing their paths, images and
// text, and the paint device it draws on.

#include "platform/pdf/PdfDocumentState_p.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QSize>
#include <QTransform>

namespace qmprint::detail::pdf {

// Plays pictures into the content: their paths, images and text (as outlines).
class TPictureEngine : public QPaintEngine {
public:
    explicit TPictureEngine(TState& state);
    TMapping Base;  // painter units to device pixels
    int Resolution = 600;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawPath(const QPainterPath& path) override { Paint(path, true); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    // Text stays text, in the face Qt draws it with, at the advances of that face.
    void drawTextItem(const QPointF& p, const QTextItem& item) override;

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& source, const QRectF& sr, Qt::ImageConversionFlags) override;

private:
    // Saves the graphics state and clips to the painter's clip, which is in the painter's
    // units mapped by `t`.
    void Begin(const QTransform& t);

    int ImageResource(const QImage& image);

    void AddPath(const QPainterPath& path, const QTransform& t);

    static TArea Mapped(const QTransform& t, const TArea& area);
    // A pen's width in points.
    double LineWidth(const QPen& pen, const QTransform& t) const;

    void Paint(const QPainterPath& path, bool fill);

    TState& FState;
};

// The paint device pictures are played on: the document's resolution, in its pixels.
class TPictureDevice : public QPaintDevice {
public:
    TPictureDevice(TPictureEngine& engine, int resolution, QSize size);
    QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    TPictureEngine& FEngine;
    int FResolution;
    QSize FSize;
};

}  // namespace qmprint::detail::pdf
