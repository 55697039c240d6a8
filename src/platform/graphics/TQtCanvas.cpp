#include "platform/graphics/TQtCanvas.h"

#include "platform/graphics/TMetafile.h"

#include "platform/text/Utf8.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QRawFont>

#include <algorithm>

namespace {

// A canvas is given fixed colours; a scheme colour would come from the default palette.
QColor ToQColor(TColor color)
{
    return ColorToQColor(color, QPalette());
}

// Measured in floating point: the sides of a rectangle may lie further apart than an int
// reaches.
QRectF ToQRect(const TRect& rect)
{
    return QRectF(
        rect.Left, rect.Top, static_cast<double>(rect.Right) - rect.Left, static_cast<double>(rect.Bottom) - rect.Top);
}

}  // namespace

struct TQtCanvas::TFace {
    TCanvasFont Key;
    QFont Font;
    // Metrics in canvas units
    double Advance = 0;  // of the letter X: of every character in a fixed-pitch face
    double Height = 0;
    double Ascent = 0;
    bool FixedPitch = false;
    // The face itself, for drawing text of the characters it has without laying it out
    // again each time. Glyph indexes and advances of the characters below LatinEnd, looked
    // up as they are first drawn; 0 is a glyph the face lacks. Not for underlined text:
    // Qt ends the underline of glyphs drawn so a fraction away from that of laid-out text.
    QRawFont Raw;
    static constexpr char32_t LatinEnd = 0x250;
    static constexpr quint32 NotLookedUp = 0xFFFFFFFF;
    std::vector<quint32> GlyphOf = std::vector<quint32>(LatinEnd, NotLookedUp);
    std::vector<double> AdvanceOf = std::vector<double>(LatinEnd, 0.0);

    TFace(const TCanvasFont& key, const QPaintDevice* device) : Key(key), Font(ToQFont(key))
    {
        const QFontMetricsF metrics(Font, device);
        Advance = metrics.horizontalAdvance(QLatin1Char('X'));
        Height = metrics.height();
        Ascent = metrics.ascent();
        FixedPitch = QFontInfo(Font).fixedPitch();
        if (FixedPitch && !key.Underline)
            Raw = QRawFont::fromFont(Font);
    }

    // The glyphs of `text` set one after the other from the origin along the baseline, as
    // laying the text out would set them. False for text that needs the layout: in a face
    // with pitch of its own or underlined, with characters outside the Latin blocks (other
    // scripts, combining marks, controls), the soft hyphen, or characters this face lacks
    // (the layout takes them from another face).
    bool Run(const std::string& text, QGlyphRun& run)
    {
        if (!Raw.isValid())
            return false;
        QList<quint32> indexes;
        QList<QPointF> positions;
        indexes.reserve(static_cast<qsizetype>(text.size()));
        positions.reserve(static_cast<qsizetype>(text.size()));
        double x = 0;
        for (std::size_t position = 0; position < text.size();) {
            const char32_t c = ReadUtf8(text, position);
            if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c >= LatinEnd)
                return false;
            if (GlyphOf[c] == NotLookedUp)
                LookUp(c);
            if (GlyphOf[c] == 0)
                return false;
            indexes.append(GlyphOf[c]);
            positions.append(QPointF(x, Ascent));
            x += AdvanceOf[c];
        }
        run.setRawFont(Raw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        return true;
    }

    void LookUp(char32_t c)
    {
        const QChar character(static_cast<char16_t>(c));
        quint32 glyph = 0;
        int count = 1;
        if (!Raw.glyphIndexesForChars(&character, 1, &glyph, &count) || count != 1)
            glyph = 0;
        GlyphOf[c] = glyph;
        if (glyph != 0)
            AdvanceOf[c] = Raw.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x();
    }
};

TQtCanvas::TQtCanvas(QPainter& painter)
    : FPainter(painter),
      FOuter(painter.worldTransform()),
      FBase(FOuter),
      FFaces(FOwnFaces)
{
    Start();
}

TQtCanvas::TQtCanvas(QPainter& painter, const QRectF& target, TQtCanvas& owner)
    : FPainter(painter),
      FOuter(painter.worldTransform()),
      FBase(FOuter),
      FFitting(true),
      FTarget(target),
      FFaces(owner.FFaces)
{
    Start();
}

void TQtCanvas::Start()
{
    FRecording = FPainter.paintEngine() && FPainter.paintEngine()->type() == QPaintEngine::Picture;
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

void TQtCanvas::SetExtent(int width, int height)
{
    if (!FFitting)
        return;
    UseCanvasTransform();
    FHasExtent = width > 0 && height > 0;
    if (!FHasExtent)
        return;
    const QTransform stretch(FTarget.width() / width, 0, 0, FTarget.height() / height, FTarget.left(), FTarget.top());
    FBase = stretch * FOuter;
    FPainter.setWorldTransform(FBase);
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
    // Held to a size beyond any page, so that a huge point size still makes a whole number.
    qfont.setPixelSize(qRound(std::clamp(font.Size * 96.0 / 72.0, 1.0, 1e9)));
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
    if (FFace && FFace->Key == font)
        return;
    FFace = nullptr;
    for (const auto& face : FFaces)
        if (face->Key == font)
            FFace = face.get();
    if (!FFace)
        FFace = FFaces.emplace_back(std::make_unique<TFace>(font, FPainter.device())).get();
    FPainter.setFont(FFace->Font);
}

void TQtCanvas::FillRect(const TRect& rect)
{
    if (Hidden())
        return;
    UseCanvasTransform();
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // A picture records every pen and brush change, and text on white fills once for
    // every item of a page: the brush is set only when a picture played in between left
    // another, and the pen is set aside for the fill alone.
    const QColor colour = ToQColor(FBrush);
    if (FPainter.brush().style() != Qt::SolidPattern || FPainter.brush().color() != colour)
        FPainter.setBrush(colour);
    const QPen pen = FPainter.pen();
    FPainter.setPen(Qt::NoPen);
    FPainter.drawRect(ToQRect(rect));
    FPainter.setPen(pen);
}

void TQtCanvas::Rectangle(const TRect& rect)
{
    if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    UseCanvasTransform();
    // A one-unit pen drawn on the integer grid covers the units from Left to Right - 1.
    FPainter.drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
}

void TQtCanvas::Line(TPoint from, TPoint to)
{
    if (Hidden())
        return;
    UseCanvasTransform();
    FPainter.drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
}

void TQtCanvas::StretchText(const TRect& rect, const std::string& text)
{
    if (Hidden() || text.empty() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    TFace& face = *FFace;
    QGlyphRun run;
    // A picture keeps glyphs without their text only as outlines, so it is given the text.
    const bool glyphs = !FRecording && face.Run(text, run);
    const QString qtext = glyphs ? QString() : QString::fromStdString(text);
    // Every character of a fixed-pitch face advances alike; only other faces need the text
    // measured.
    const double width = face.FixedPitch ? face.Advance * static_cast<double>(CharCount(text))
                                         : QFontMetricsF(face.Font, FPainter.device()).horizontalAdvance(qtext);
    if (width <= 0 || face.Height <= 0)
        return;
    const QTransform stretch(rect.Width() / width, 0, 0, rect.Height() / face.Height, rect.Left, rect.Top);
    FPainter.setWorldTransform(stretch * FBase);
    FTextTransform = true;
    if (glyphs)
        FPainter.drawGlyphRun(QPointF(0, 0), run);
    else
        FPainter.drawText(QPointF(0, face.Ascent), qtext);
}

void TQtCanvas::Draw(TPoint at, const TMetafile& picture)
{
    if (Hidden())
        return;
    UseCanvasTransform();
    picture.Draw(FPainter, QPointF(at.X, at.Y));
}

void TQtCanvas::StretchDraw(const TRect& rect, const TMetafile& picture)
{
    if (Hidden())
        return;
    UseCanvasTransform();
    picture.StretchDraw(FPainter, ToQRect(rect));
}

void TQtCanvas::StretchPaint(const TRect& rect, const std::function<void(TCanvas&)>& paint)
{
    if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    UseCanvasTransform();
    // The inner canvas leaves its pen, brush, font and transform on the painter; this
    // canvas keeps its own and gets them back.
    struct TSavedState {
        QPainter& Painter;
        explicit TSavedState(QPainter& painter) : Painter(painter) { Painter.save(); }
        ~TSavedState() { Painter.restore(); }
    } saved(FPainter);
    TQtCanvas stretched(FPainter, ToQRect(rect), *this);
    paint(stretched);
}
