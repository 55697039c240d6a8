#include "platform/graphics/TQtCanvas.h"

#include "platform/graphics/TMetafile.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QColor ToQColor(TColor color)
{
    return QColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>(color & 0xFF));
}

QRectF ToQRect(const TRect& rect)
{
    return QRectF(rect.Left, rect.Top, rect.Width(), rect.Height());
}

} // namespace

TQtCanvas::TQtCanvas(QPainter& painter) : FPainter(painter)
{
    SetPen({});
    SetBrushColor(clWhite);
    SetFont({});
}

void TQtCanvas::SetExtent(int, int)
{
}

void TQtCanvas::SetBrushColor(TColor color)
{
    FBrush = color;
    FPainter.setBrush(ToQColor(color));
}

void TQtCanvas::SetPen(TPen pen)
{
    FPen = pen;
    QPen qpen(ToQColor(pen.Color));
    qpen.setWidth(1);
    qpen.setStyle(pen.Style == psDot ? Qt::DotLine : Qt::SolidLine);
    FPainter.setPen(qpen);
}

QFont TQtCanvas::ToQFont(const TCanvasFont& font)
{
    QFont qfont(QString::fromStdString(font.Name));
    qfont.setPixelSize(qMax(1, qRound(font.Size * 96.0 / 72.0)));
    qfont.setFixedPitch(font.FixedPitch);
    if (font.FixedPitch)
        qfont.setStyleHint(QFont::TypeWriter);
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.Underline);
    return qfont;
}

void TQtCanvas::SetFont(const TCanvasFont& font)
{
    FFont = ToQFont(font);
    FPainter.setFont(FFont);
}

void TQtCanvas::FillRect(const TRect& rect)
{
    if (rect.Width() > 0 && rect.Height() > 0)
        FPainter.fillRect(ToQRect(rect), ToQColor(FBrush));
}

void TQtCanvas::Rectangle(const TRect& rect)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // A one-unit pen drawn on the integer grid covers the units from Left to Right - 1.
    FPainter.drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
}

void TQtCanvas::Line(TPoint from, TPoint to)
{
    FPainter.drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
}

void TQtCanvas::StretchText(const TRect& rect, const std::string& text)
{
    if (text.empty() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const QString qtext = QString::fromStdString(text);
    const QFontMetricsF metrics(FFont, FPainter.device());
    const qreal width = metrics.horizontalAdvance(qtext);
    const qreal height = metrics.height();
    if (width <= 0 || height <= 0)
        return;
    FPainter.save();
    FPainter.translate(rect.Left, rect.Top);
    FPainter.scale(rect.Width() / width, rect.Height() / height);
    FPainter.drawText(QPointF(0, metrics.ascent()), qtext);
    FPainter.restore();
}

void TQtCanvas::Draw(TPoint at, const TMetafile& picture)
{
    picture.Draw(FPainter, QPointF(at.X, at.Y));
}

void TQtCanvas::StretchDraw(const TRect& rect, const TMetafile& picture)
{
    picture.StretchDraw(FPainter, ToQRect(rect));
}
