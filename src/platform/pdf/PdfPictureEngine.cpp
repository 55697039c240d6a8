/*
 * Turns what a QPainter draws into PDF operators, appended to the page content held in the shared
 * state. Each drawing that has something to show ends the text in progress, opens a saved graphics
 * state with the painter's clip, writes its operators and closes that state again, so settings do
 * not leak into the page. Coordinates are mapped through the painter's transform and then Base.
 * The area covered goes into the state's marks, by which later white can be judged needless. The
 * paint device at the end supplies the metrics QPainter and fonts ask for.
 */
#include "platform/pdf/PdfPictureEngine_p.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <cmath>

namespace qmprint::detail::pdf {

// With these features claimed, QPainter hands coordinates over untransformed, so the drawing
// methods must map them themselves.
TPictureEngine::TPictureEngine(TState& state)
    : QPaintEngine(PrimitiveTransform | PatternTransform | PixmapTransform | PainterPaths | AlphaBlend | Antialiasing
        | PaintOutsidePaintEvent),
      FState(state)
{
}

// A polyline is neither closed nor filled; the other modes are both. A simple convex polygon fills
// the same under either rule, so it needs no case of its own.
void TPictureEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode)
{
    QPainterPath path;
    path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
    if (mode != PolylineMode)
        path.closeSubpath();
    Paint(path, mode != PolylineMode);
}

void TPictureEngine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    const QFont font = item.font();
    TFontFile* file = FState.FileFor(font);
    const QString text = item.text();
    // Without a face or any text the base class takes over and draws the item by its own means.
    if (!file || text.isEmpty()) {
        QPaintEngine::drawTextItem(p, item);
        return;
    }
    std::vector<TState::TGlyph> glyphs;
    TRun run;
    // Code points rather than UTF-16 units, since a character beyond U+FFFF is two units but one
    // glyph.
    for (char32_t c : text.toUcs4()) {
        glyphs.push_back(FState.Glyph(file, font, c));
        run.Add(*glyphs.back().first, glyphs.back().second);
    }
    const double width = run.Advance;
    // pixelSize() is -1 for a font set in points. At a resolution of 600, 12 points become 12 *
    // 600 / 72 = 100 pixels.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * Resolution / 72.0;
    const QTransform t = painter()->transform() * Base.Transform();
    // Qt applies the left matrix first: the em is scaled to the font's size and flipped, as glyphs
    // grow upward while painter y runs down, then moved to the baseline at p, then mapped to the
    // page.
    const QTransform m = QTransform(size, 0, 0, -size, p.x(), p.y()) * t;
    const QColor color = painter()->pen().color();
    // PDF does not allow q or path operators inside a text object, so this has to come before
    // Begin.
    FState.EndText();
    std::string& c = FState.Content;
    Begin(t);
    AppendColor(c, color, false);
    // Horizontal scaling outlives a text object, so one the page has set would stretch this text
    // too.
    c += "100 Tz BT ";
    AppendNumbers(c, {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()});
    c += "Tm";
    FState.Show(glyphs, 1);
    c += "ET\n";
    FState.Marks.Add(Mapped(m, run.InkAt(0, 0, 1, 100)));
    if (font.underline()) {
        // Qt's own rule under the text: at the face's position, as thick as its pen.
        const QFontMetricsF metrics(font, FState.PictureDevice.get());
        const QTransform u = QTransform(1, 0, 0, 1, p.x(), p.y()) * t;
        // Nested inside the text's own saved state, so the rule keeps the fill colour and the
        // clip.
        c += "q ";
        AppendNumbers(c, {u.m11(), u.m12(), u.m21(), u.m22(), u.dx(), u.dy()});
        c += "cm ";
        // The advance is in thousandths of the em: 2500 at size 100 gives a rule 250 units long.
        const QRectF rule(0, metrics.underlinePos() - metrics.lineWidth() / 2, width * size / 1000.0,
            std::max(metrics.lineWidth(), 1.0));
        AppendNumbers(c, {rule.x(), rule.y(), rule.width(), rule.height()});
        c += "re f Q\n";
        FState.Marks.Add(TArea::Of(u.mapRect(rule)));
    }
    c += "Q\n";
    // The closing Q has undone the font set for this item, so later text must not count on it.
    FState.ForgetText();
}

void TPictureEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr)
{
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void TPictureEngine::drawImage(const QRectF& r, const QImage& source, const QRectF& sr, Qt::ImageConversionFlags)
{
    if (source.isNull() || sr.isEmpty() || r.isEmpty())
        return;
    const bool whole = sr == QRectF(source.rect());
    const QImage image = whole ? source : source.copy(sr.toAlignedRect());
    const int resource = ImageResource(image);
    FState.EndText();
    // PDF draws an image into the unit square with its top row at y = 1, hence the flip. For a
    // rectangle at (10, 20) of 30 by 40, (0, 0) goes to (10, 60) and (1, 1) to (40, 20) in painter
    // units.
    const QTransform unit = QTransform(r.width(), 0, 0, -r.height(), r.x(), r.y() + r.height()) * painter()->transform()
        * Base.Transform();
    std::string& c = FState.Content;
    Begin(painter()->transform() * Base.Transform());
    AppendNumbers(c, {unit.m11(), unit.m12(), unit.m21(), unit.m22(), unit.dx(), unit.dy()});
    c += "cm/Im" + std::to_string(resource) + " Do Q\n";
    FState.Marks.Add(TArea::Of(unit.mapRect(QRectF(0, 0, 1, 1))));
}

// The caller must write the matching Q.
void TPictureEngine::Begin(const QTransform& t)
{
    FState.Content += "q\n";
    if (painter()->hasClipping()) {
        const QPainterPath clip = painter()->clipPath();
        AddPath(clip, t);
        FState.Content += clip.fillRule() == Qt::WindingFill ? "W n\n" : "W* n\n";
    }
}

// Converting to one format first lets equal pixels match whatever format they came in, and its
// four bytes a pixel leave no row padding to disturb the hash. The size is mixed into the key
// because 2 by 8 and 4 by 4 pixels can hold the same bytes.
int TPictureEngine::ImageResource(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const std::size_t key = qHash(QByteArrayView(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes()))
        ^ (static_cast<std::size_t>(rgba.width()) << 20) ^ static_cast<std::size_t>(rgba.height());
    // Different images may share a key, so the pixels decide.
    for (auto [at, end] = FState.Images.equal_range(key); at != end; ++at)
        if (at->second.first == rgba)
            return at->second.second;
    std::string rgb, alpha;
    rgb.reserve(static_cast<std::size_t>(rgba.width() * rgba.height() * 3));
    bool opaque = true;
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* p = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x, p += 4) {
            rgb.append(reinterpret_cast<const char*>(p), 3);
            alpha += static_cast<char>(p[3]);
            opaque = opaque && p[3] == 255;
        }
    }
    const std::string size = "/Width " + std::to_string(rgba.width()) + "/Height " + std::to_string(rgba.height())
        + "/BitsPerComponent 8";
    // Object numbers start at 1, so 0 can stand for no mask. An image with every alpha at 255 gets
    // none.
    int mask = 0;
    if (!opaque) {
        mask = FState.Out.Reserve();
        FState.Out.Stream(mask, "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceGray", alpha);
    }
    const int object = FState.Out.Reserve();
    FState.Out.Stream(object,
        "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceRGB"
            + (mask ? "/SMask " + std::to_string(mask) + " 0 R" : std::string()),
        rgb);
    FState.ImageObjects.push_back(object);
    // The resource number is the image's place in ImageObjects counted from 1, so the order of
    // that list must not change.
    const int resource = static_cast<int>(FState.ImageObjects.size());
    FState.Images.emplace(key, std::make_pair(rgba, resource));
    return resource;
}

// Only builds the path; the caller must follow it with a clipping or painting operator.
void TPictureEngine::AddPath(const QPainterPath& path, const QTransform& t)
{
    std::string& c = FState.Content;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const QPointF p = t.map(QPointF(e.x, e.y));
        switch (e.type) {
        case QPainterPath::MoveToElement:
            AppendNumbers(c, {p.x(), p.y()});
            c += "m\n";
            break;
        case QPainterPath::LineToElement:
            AppendNumbers(c, {p.x(), p.y()});
            c += "l\n";
            break;
        // Qt stores a cubic as three elements: the first control point here, then the second and
        // the end point as data elements, which are skipped once read.
        case QPainterPath::CurveToElement: {
            const QPointF c2 = t.map(QPointF(path.elementAt(i + 1).x, path.elementAt(i + 1).y));
            const QPointF end = t.map(QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y));
            AppendNumbers(c, {p.x(), p.y(), c2.x(), c2.y(), end.x(), end.y()});
            c += "c\n";
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement: break;
        }
    }
}

TArea TPictureEngine::Mapped(const QTransform& t, const TArea& area)
{
    // An empty area may have its edges reversed, and mapRect could turn those into a real
    // rectangle.
    if (area.IsEmpty())
        return area;
    return TArea::Of(t.mapRect(QRectF(area.Left, area.Bottom, area.Right - area.Left, area.Top - area.Bottom)));
}

// The root of the determinant evens out unequal scales: 2 by 8 gives 4, so a pen of 3 becomes 12.
// A cosmetic pen ignores the transform and counts in device pixels, at least one: 0.12 points at
// 600.
double TPictureEngine::LineWidth(const QPen& pen, const QTransform& t) const
{
    const double scale = std::sqrt(std::abs(t.determinant()));
    return pen.isCosmetic() ? std::max(pen.widthF(), 1.0) * 72.0 / Resolution : pen.widthF() * scale;
}

void TPictureEngine::Paint(const QPainterPath& path, bool fill)
{
    const QBrush brush = painter()->brush();
    const QPen pen = painter()->pen();
    const bool filling = fill && brush.style() != Qt::NoBrush;
    const bool stroking = pen.style() != Qt::NoPen;
    if (!filling && !stroking)
        return;
    FState.EndText();
    std::string& c = FState.Content;
    const QTransform t = painter()->transform() * Base.Transform();
    Begin(t);
    AppendColor(c, brush.color(), false);
    AppendColor(c, pen.color(), true);
    if (stroking) {
        const double width = LineWidth(pen, t);
        AppendNumber(c, width);
        c += " w ";
        c += pen.capStyle() == Qt::FlatCap ? "0 J " : pen.capStyle() == Qt::RoundCap ? "1 J " : "2 J ";
        c += pen.joinStyle() == Qt::MiterJoin ? "0 j" : pen.joinStyle() == Qt::RoundJoin ? "1 j" : "2 j";
        // The page's own dash may be in force.
        c += " [";
        if (pen.style() != Qt::SolidLine)
            for (qreal d : pen.dashPattern()) {
                // Qt gives dashes in pen widths, PDF wants lengths: 4 and 2 at a width of 1.2
                // become 4.8 and 2.4. A solid pen leaves the array empty, which means an unbroken
                // line.
                AppendNumber(c, d * width);
                c += ' ';
            }
        c += "] 0 d";
        c += '\n';
    }
    // Colour, width and dash have to precede the path, since PDF allows no such operators between
    // building a path and painting it.
    AddPath(path, t);
    // A stroke reaches past its path by half its width, a mitred corner by up to five
    // times it (the PDF's own limit of ten).
    const double reach = stroking ? LineWidth(pen, t) * (pen.joinStyle() == Qt::MiterJoin ? 5 : 1) : 0;
    // The box of the control points encloses the curves, if sometimes loosely. The reach is in
    // page units, so it is added after mapping.
    FState.Marks.Add(TArea::Of(t.mapRect(path.controlPointRect()).adjusted(-reach, -reach, reach, reach)));
    const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
    c += filling && stroking ? (evenOdd ? "B*" : "B") : filling ? (evenOdd ? "f*" : "f") : "S";
    c += "\nQ\n";
}

TPictureDevice::TPictureDevice(TPictureEngine& engine, int resolution, QSize size)
    : FEngine(engine),
      FResolution(resolution),
      FSize(size)
{
}

// Millimetres are whole numbers, rounded down: 600 pixels at 600 give 152400 / 6000 = 25.
int TPictureDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return FSize.width();
    case PdmHeight: return FSize.height();
    case PdmWidthMM: return FSize.width() * 254 / (10 * FResolution);
    case PdmHeightMM: return FSize.height() * 254 / (10 * FResolution);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return FResolution;
    case PdmDepth: return 32;
    case PdmNumColors: return 0x7FFFFFFF;
    case PdmDevicePixelRatio: return 1;
    // Qt divides this value by the same scale, so it reads a ratio of 1.
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}

}  // namespace qmprint::detail::pdf
