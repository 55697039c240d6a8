#include "platform/graphics/TQtCanvas.h"

#include "platform/graphics/TMetafile.h"

#include "platform/text/Utf8.h"

#include <QFontInfo>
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

TQtCanvas::TQtCanvas(QPainter& painter) : FPainter(painter), FBase(painter.worldTransform())
{
    SetPen({});
    SetBrushColor(clWhite);
    SetFont({});
}

TQtCanvas::~TQtCanvas()
{
    if (FPainter.isActive())
        UseCanvasTransform();
}

void TQtCanvas::UseCanvasTransform()
{
    if (FTextTransform) {
        FPainter.setWorldTransform(FBase);
        FTextTransform = false;
    }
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
    // Pages set the font before every text item, mostly to the one in use.
    if (FHaveFont && font == FCanvasFont)
        return;
    FHaveFont = true;
    FCanvasFont = font;
    FFont = ToQFont(font);
    FPainter.setFont(FFont);
    const QFontMetricsF metrics(FFont, FPainter.device());
    FAdvance = metrics.horizontalAdvance(QLatin1Char('X'));
    FHeight = metrics.height();
    FAscent = metrics.ascent();
    FFixedPitch = QFontInfo(FFont).fixedPitch();
}

void TQtCanvas::FillRect(const TRect& rect)
{
    UseCanvasTransform();
    if (rect.Width() > 0 && rect.Height() > 0)
        FPainter.fillRect(ToQRect(rect), ToQColor(FBrush));
}

void TQtCanvas::Rectangle(const TRect& rect)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    UseCanvasTransform();
    // A one-unit pen drawn on the integer grid covers the units from Left to Right - 1.
    FPainter.drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
}

void TQtCanvas::Line(TPoint from, TPoint to)
{
    UseCanvasTransform();
    FPainter.drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
}

void TQtCanvas::StretchText(const TRect& rect, const std::string& text)
{
    if (text.empty() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const QString qtext = QString::fromStdString(text);
    // Every character of a fixed-pitch face advances alike; only other faces need the text
    // measured.
    const double width = FFixedPitch ? FAdvance * static_cast<double>(CharCount(text))
                                     : QFontMetricsF(FFont, FPainter.device()).horizontalAdvance(qtext);
    if (width <= 0 || FHeight <= 0)
        return;
    const QTransform stretch(rect.Width() / width, 0, 0, rect.Height() / FHeight, rect.Left, rect.Top);
    FPainter.setWorldTransform(stretch * FBase);
    FTextTransform = true;
    FPainter.drawText(QPointF(0, FAscent), qtext);
}

void TQtCanvas::Draw(TPoint at, const TMetafile& picture)
{
    UseCanvasTransform();
    picture.Draw(FPainter, QPointF(at.X, at.Y));
}

void TQtCanvas::StretchDraw(const TRect& rect, const TMetafile& picture)
{
    UseCanvasTransform();
    picture.StretchDraw(FPainter, ToQRect(rect));
}
