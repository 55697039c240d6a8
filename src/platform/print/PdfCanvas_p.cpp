#include "platform/print/PdfCanvas_p.h"

#include "platform/graphics/TMetafile.h"
#include "platform/graphics/TQtCanvas.h"
#include "platform/text/Utf8.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QIODevice>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

void SetSource(cairo_t* cr, const QColor& color)
{
    if (color.alpha() == 255)
        cairo_set_source_rgb(cr, color.redF(), color.greenF(), color.blueF());
    else
        cairo_set_source_rgba(cr, color.redF(), color.greenF(), color.blueF(), color.alphaF());
}

void SetSource(cairo_t* cr, TColor color)
{
    SetSource(cr, ColorToQColor(color, QPalette()));
}

cairo_matrix_t ToCairo(const QTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    return m;
}

// `base` after `first`: a point goes through `first`, then through `base`.
cairo_matrix_t Then(const cairo_matrix_t& first, const cairo_matrix_t& base)
{
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &first, &base);
    return m;
}

void AddPath(cairo_t* cr, const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            cairo_move_to(cr, e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            cairo_line_to(cr, e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element& c2 = path.elementAt(i + 1);
            const QPainterPath::Element& end = path.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}

// The face fontconfig gives for the Qt font: the one Qt itself draws that font with.
cairo_font_face_t* FaceFor(const QFont& font)
{
    const QFontInfo info(font);
    FcPattern* pattern = FcPatternCreate();
    const QByteArray family = info.family().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.bold() ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.italic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (font.fixedPitch())
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    return face;
}

// A font as the document draws it. Its metrics are Qt's, so that a text box fills its
// rectangle exactly as it does in the preview; its glyphs and their advances are those of
// the face cairo embeds.
struct TFace {
    TCanvasFont Key;
    cairo_font_face_t* Face = nullptr;
    cairo_scaled_font_t* Unit = nullptr;  // at the pixel size, unstretched, unhinted
    double PixelSize = 1;
    double Height = 0;
    double Ascent = 0;
    double UnderlinePos = 0;
    double LineWidth = 0;
    bool Underline = false;
    struct TGlyph {
        unsigned long Index = 0;
        double Advance = 0;
    };
    static constexpr char32_t LatinEnd = 0x250;
    std::vector<TGlyph> Latin = std::vector<TGlyph>(LatinEnd);
    std::vector<bool> Known = std::vector<bool>(LatinEnd, false);
    std::unordered_map<char32_t, TGlyph> Others;

    explicit TFace(const TCanvasFont& key) : Key(key)
    {
        const QFont font = TQtCanvas::ToQFont(key);
        const QFontMetricsF metrics(font);
        PixelSize = font.pixelSize();
        Height = metrics.height();
        Ascent = metrics.ascent();
        UnderlinePos = metrics.underlinePos();
        LineWidth = metrics.lineWidth();
        Underline = key.Underline;
        Face = FaceFor(font);
        if (!Face)
            return;
        cairo_matrix_t size;
        cairo_matrix_t identity;
        cairo_matrix_init_scale(&size, PixelSize, PixelSize);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        Unit = cairo_scaled_font_create(Face, &size, &identity, options);
        cairo_font_options_destroy(options);
    }
    ~TFace()
    {
        if (Unit)
            cairo_scaled_font_destroy(Unit);
        if (Face)
            cairo_font_face_destroy(Face);
    }
    TFace(const TFace&) = delete;
    TFace& operator=(const TFace&) = delete;

    bool Valid() const { return Unit && cairo_scaled_font_status(Unit) == CAIRO_STATUS_SUCCESS; }

    TGlyph LookUp(char32_t c)
    {
        TGlyph glyph;
        if (FT_Face ft = cairo_ft_scaled_font_lock_face(Unit)) {
            glyph.Index = FT_Get_Char_Index(ft, c);
            cairo_ft_scaled_font_unlock_face(Unit);
        }
        cairo_glyph_t g{glyph.Index, 0, 0};
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(Unit, &g, 1, &extents);
        glyph.Advance = extents.x_advance;
        return glyph;
    }

    const TGlyph& Glyph(char32_t c)
    {
        if (c < LatinEnd) {
            if (!Known[c]) {
                Latin[c] = LookUp(c);
                Known[c] = true;
            }
            return Latin[c];
        }
        auto found = Others.find(c);
        if (found == Others.end())
            found = Others.emplace(c, LookUp(c)).first;
        return found->second;
    }
};

class TPdfCanvas;

// Plays pictures onto the surface: their paths, images and text outlines.
class TPictureEngine : public QPaintEngine {
public:
    TPictureEngine()
        : QPaintEngine(PrimitiveTransform | PatternTransform | PixmapTransform | PainterPaths | AlphaBlend
                       | Antialiasing | PaintOutsidePaintEvent)
    {
    }
    cairo_t* Cr = nullptr;
    cairo_matrix_t Base{};    // painter units to points
    cairo_matrix_t Device{};  // device pixels to points, for cosmetic pens

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawPath(const QPainterPath& path) override { Paint(path, true); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode != PolylineMode)
            path.closeSubpath();
        Paint(path, mode != PolylineMode);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& source, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        if (source.isNull() || sr.isEmpty() || r.isEmpty())
            return;
        const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(data + y * stride, image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
        cairo_surface_mark_dirty(surface);
        cairo_save(Cr);
        Clip();
        const cairo_matrix_t m = Then(ToCairo(painter()->transform()), Base);
        cairo_set_matrix(Cr, &m);
        cairo_rectangle(Cr, r.x(), r.y(), r.width(), r.height());
        cairo_clip(Cr);
        cairo_translate(Cr, r.x(), r.y());
        cairo_scale(Cr, r.width() / sr.width(), r.height() / sr.height());
        cairo_translate(Cr, -sr.x(), -sr.y());
        cairo_set_source_surface(Cr, surface, 0, 0);
        cairo_paint_with_alpha(Cr, painter()->opacity());
        cairo_restore(Cr);
        cairo_surface_destroy(surface);
    }

private:
    void Clip()
    {
        if (!painter()->hasClipping())
            return;
        const cairo_matrix_t m = Then(ToCairo(painter()->transform()), Base);
        cairo_set_matrix(Cr, &m);
        const QPainterPath clip = painter()->clipPath();
        cairo_set_fill_rule(Cr, clip.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        AddPath(Cr, clip);
        cairo_clip(Cr);
    }

    void Paint(const QPainterPath& path, bool fill)
    {
        const QBrush brush = painter()->brush();
        const QPen pen = painter()->pen();
        cairo_save(Cr);
        Clip();
        const cairo_matrix_t m = Then(ToCairo(painter()->transform()), Base);
        cairo_set_matrix(Cr, &m);
        AddPath(Cr, path);
        if (fill && brush.style() != Qt::NoBrush) {
            cairo_set_fill_rule(Cr, path.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            SetSource(Cr, brush.color());
            cairo_fill_preserve(Cr);
        }
        if (pen.style() != Qt::NoPen) {
            const double width = pen.widthF() > 0 ? pen.widthF() : 1.0;
            if (pen.isCosmetic())
                cairo_set_matrix(Cr, &Device);
            cairo_set_line_width(Cr, width);
            cairo_set_line_cap(Cr, pen.capStyle() == Qt::FlatCap     ? CAIRO_LINE_CAP_BUTT
                                   : pen.capStyle() == Qt::RoundCap ? CAIRO_LINE_CAP_ROUND
                                                                    : CAIRO_LINE_CAP_SQUARE);
            cairo_set_line_join(Cr, pen.joinStyle() == Qt::RoundJoin   ? CAIRO_LINE_JOIN_ROUND
                                    : pen.joinStyle() == Qt::MiterJoin ? CAIRO_LINE_JOIN_MITER
                                                                       : CAIRO_LINE_JOIN_BEVEL);
            if (pen.style() != Qt::SolidLine) {
                std::vector<double> dashes;
                for (qreal d : pen.dashPattern())
                    dashes.push_back(d * width);
                cairo_set_dash(Cr, dashes.data(), static_cast<int>(dashes.size()), pen.dashOffset() * width);
            }
            SetSource(Cr, pen.color());
            cairo_stroke(Cr);
        }
        cairo_new_path(Cr);
        cairo_restore(Cr);
    }
};

// The paint device pictures are played on: the document's resolution, in its pixels.
class TPictureDevice : public QPaintDevice {
public:
    TPictureDevice(TPictureEngine& engine, int resolution, QSize size)
        : FEngine(engine), FResolution(resolution), FSize(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return FSize.width();
        case PdmHeight:
            return FSize.height();
        case PdmWidthMM:
            return FSize.width() * 254 / (10 * FResolution);
        case PdmHeightMM:
            return FSize.height() * 254 / (10 * FResolution);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return FResolution;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7FFFFFFF;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metric);
    }

private:
    TPictureEngine& FEngine;
    int FResolution;
    QSize FSize;
};

} // namespace

struct TPdfDocument::TState {
    QIODevice& Output;
    bool WriteFailed = false;
    cairo_surface_t* Surface = nullptr;
    cairo_t* Cr = nullptr;
    cairo_matrix_t Device{};
    // Pages switch between a handful of fonts item by item; each is looked up once.
    std::vector<std::unique_ptr<TFace>> Faces;
    TFace* FontFace = nullptr;  // the one set on the cairo context
    const cairo_matrix_t* Matrix = nullptr;  // the canvas matrix set on the context
    TPictureEngine Engine;
    TPictureDevice PictureDevice;
    std::vector<cairo_glyph_t> Glyphs;
    std::unique_ptr<TCanvas> Canvas;

    TState(QIODevice& output, int resolution, QSize pixels)
        : Output(output), PictureDevice(Engine, resolution, pixels)
    {
    }

    TFace& Face(const TCanvasFont& font)
    {
        for (const auto& face : Faces)
            if (face->Key == font)
                return *face;
        return *Faces.emplace_back(std::make_unique<TFace>(font));
    }

    void UseMatrix(const cairo_matrix_t& matrix)
    {
        if (Matrix == &matrix)
            return;
        cairo_set_matrix(Cr, &matrix);
        Matrix = &matrix;
    }

    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length)
    {
        auto* state = static_cast<TState*>(closure);
        if (state->Output.write(reinterpret_cast<const char*>(data), length) != static_cast<qint64>(length)) {
            state->WriteFailed = true;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        return CAIRO_STATUS_SUCCESS;
    }
};

namespace {

class TPdfCanvas : public TCanvas {
public:
    using TState = TPdfDocument::TState;

    TPdfCanvas(TState& state, const cairo_matrix_t& base) : FState(state), FOuter(base), FBase(base) { Start(); }
    // A canvas mapping the extent it is given onto `target` of the canvas `outer`.
    TPdfCanvas(TState& state, const cairo_matrix_t& outer, const TRect& target)
        : FState(state), FOuter(outer), FBase(outer), FFitting(true), FTarget(target)
    {
        Start();
    }
    ~TPdfCanvas() override
    {
        if (FState.Matrix == &FBase)
            FState.Matrix = nullptr;
    }
    TPdfCanvas(const TPdfCanvas&) = delete;
    TPdfCanvas& operator=(const TPdfCanvas&) = delete;

    void SetExtent(int width, int height) override
    {
        if (!FFitting)
            return;
        FHasExtent = width > 0 && height > 0;
        if (!FHasExtent)
            return;
        cairo_matrix_t stretch;
        cairo_matrix_init(&stretch, static_cast<double>(FTarget.Width()) / width, 0, 0,
                          static_cast<double>(FTarget.Height()) / height, FTarget.Left, FTarget.Top);
        FBase = Then(stretch, FOuter);
        if (FState.Matrix == &FBase)
            FState.Matrix = nullptr;
    }
    void SetBrushColor(TColor color) override { FBrush = color; }
    void SetPen(TPen pen) override { FPen = pen; }
    void SetFont(const TCanvasFont& font) override
    {
        if (!FFace || !(FFace->Key == font))
            FFace = &FState.Face(font);
    }
    TPen Pen() const override { return FPen; }

    void FillRect(const TRect& rect) override
    {
        if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
            return;
        cairo_t* cr = Use();
        cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), rect.Height());
        SetSource(cr, FBrush);
        cairo_fill(cr);
    }

    void Rectangle(const TRect& rect) override
    {
        if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
            return;
        cairo_t* cr = Use();
        // A one-unit pen drawn on the integer grid covers the units from Left to Right - 1.
        cairo_rectangle(cr, rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
        SetSource(cr, FBrush);
        cairo_fill_preserve(cr);
        Stroke(cr);
    }

    void Line(TPoint from, TPoint to) override
    {
        if (Hidden())
            return;
        cairo_t* cr = Use();
        cairo_move_to(cr, from.X, from.Y);
        cairo_line_to(cr, to.X, to.Y);
        Stroke(cr);
    }

    void StretchText(const TRect& rect, const std::string& text) override
    {
        if (Hidden() || text.empty() || rect.Width() <= 0 || rect.Height() <= 0 || !FFace || !FFace->Valid())
            return;
        TFace& face = *FFace;
        std::vector<cairo_glyph_t>& glyphs = FState.Glyphs;
        glyphs.clear();
        double x = 0;
        for (std::size_t position = 0; position < text.size();) {
            const char32_t c = ReadUtf8(text, position);
            const TFace::TGlyph& glyph = face.Glyph(c);
            glyphs.push_back({glyph.Index, x, 0});
            x += glyph.Advance;
        }
        if (x <= 0 || face.Height <= 0)
            return;
        // The text's own box (its advance by the face's height) stretched onto the rectangle.
        const double sx = rect.Width() / x;
        const double sy = rect.Height() / face.Height;
        const double baseline = rect.Top + face.Ascent * sy;
        for (cairo_glyph_t& glyph : glyphs) {
            glyph.x = rect.Left + glyph.x * sx;
            glyph.y = baseline;
        }
        cairo_t* cr = Use();
        if (FState.FontFace != &face) {
            cairo_set_font_face(cr, face.Face);
            FState.FontFace = &face;
        }
        cairo_matrix_t size;
        cairo_matrix_init_scale(&size, face.PixelSize * sx, face.PixelSize * sy);
        cairo_set_font_matrix(cr, &size);
        SetSource(cr, FPen.Color);
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        if (face.Underline) {
            const double thickness = std::max(face.LineWidth, 1.0) * sy;
            cairo_rectangle(cr, rect.Left, baseline + face.UnderlinePos * sy - thickness / 2, rect.Width(), thickness);
            cairo_fill(cr);
        }
    }

    void Draw(TPoint at, const TMetafile& picture) override
    {
        if (Hidden())
            return;
        Play([&](QPainter& painter) { picture.Draw(painter, QPointF(at.X, at.Y)); });
    }
    void StretchDraw(const TRect& rect, const TMetafile& picture) override
    {
        if (Hidden())
            return;
        Play([&](QPainter& painter) {
            picture.StretchDraw(painter, QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
        });
    }
    void StretchPaint(const TRect& rect, const std::function<void(TCanvas&)>& paint) override
    {
        if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
            return;
        TPdfCanvas stretched(FState, FBase, rect);
        paint(stretched);
    }

private:
    void Start()
    {
        SetPen({});
        SetBrushColor(clWhite);
        SetFont({});
    }
    bool Hidden() const { return FFitting && !FHasExtent; }
    cairo_t* Use()
    {
        FState.UseMatrix(FBase);
        return FState.Cr;
    }
    void Stroke(cairo_t* cr)
    {
        // As the platform's pen of one unit: square ends, dots of one unit two apart.
        cairo_set_line_width(cr, 1.0);
        if (FPen.Style == psDot) {
            static const double dots[] = {1.0, 2.0};
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_dash(cr, dots, 2, 0);
        }
        SetSource(cr, FPen.Color);
        cairo_stroke(cr);
        if (FPen.Style == psDot) {
            cairo_set_dash(cr, nullptr, 0, 0);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        }
    }
    template <class F>
    void Play(F&& play)
    {
        TPictureEngine& engine = FState.Engine;
        engine.Cr = FState.Cr;
        engine.Base = FBase;
        engine.Device = FState.Device;
        FState.Matrix = nullptr;  // the engine sets its own
        QPainter painter;
        if (!painter.begin(&FState.PictureDevice))
            return;
        play(painter);
        painter.end();
    }

    TState& FState;
    cairo_matrix_t FOuter;
    cairo_matrix_t FBase;
    bool FFitting = false;
    TRect FTarget;
    bool FHasExtent = false;
    TPen FPen;
    TColor FBrush = clWhite;
    TFace* FFace = nullptr;
};

} // namespace

TPdfDocument::TPdfDocument(QIODevice& output, const QPageLayout& layout, int resolution, const std::string& title,
                           QPoint origin)
{
    const QSizeF points = layout.fullRectPoints().size();
    const QSize pixels(qRound(points.width() * resolution / 72.0), qRound(points.height() * resolution / 72.0));
    FState = std::make_unique<TState>(output, resolution, pixels);
    FState->Surface = cairo_pdf_surface_create_for_stream(&TState::Write, FState.get(), points.width(), points.height());
    cairo_pdf_surface_set_metadata(FState->Surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(FState->Surface, CAIRO_PDF_METADATA_CREATOR, "QmPrint");
    FState->Cr = cairo_create(FState->Surface);
    cairo_set_line_cap(FState->Cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(FState->Cr, CAIRO_LINE_JOIN_BEVEL);
    const double scale = 72.0 / resolution;
    cairo_matrix_init_scale(&FState->Device, scale, scale);
    cairo_matrix_translate(&FState->Device, origin.x(), origin.y());
    FState->Canvas = std::make_unique<TPdfCanvas>(*FState, FState->Device);
}

TPdfDocument::~TPdfDocument()
{
    FState->Canvas.reset();
    FState->Faces.clear();
    if (FState->Cr)
        cairo_destroy(FState->Cr);
    if (FState->Surface)
        cairo_surface_destroy(FState->Surface);
}

TCanvas& TPdfDocument::Canvas()
{
    return *FState->Canvas;
}

void TPdfDocument::NewPage()
{
    cairo_show_page(FState->Cr);
}

bool TPdfDocument::Finish()
{
    cairo_surface_finish(FState->Surface);
    return !FState->WriteFailed && cairo_status(FState->Cr) == CAIRO_STATUS_SUCCESS
           && cairo_surface_status(FState->Surface) == CAIRO_STATUS_SUCCESS;
}
