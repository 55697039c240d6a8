// Metafile pictures: their serialised form, stretching onto a target, pictures made from
// images, and the Qt canvas that records onto them (text stretched into its cell, the
// fixed-pitch face that stands for Courier New, colours), and that paints a drawing
// stretched straight onto a page as its picture would be.
#include "support/TempDir.h"

#include "platform/core/Exceptions.h"
#include "platform/graphics/TMetafile.h"
#include "platform/graphics/TMetafileCanvas.h"
#include "platform/graphics/TQtCanvas.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>

namespace {

// A white image of `size` at `dpi` with `draw` painted on it.
template <typename Draw>
QImage Paint(QSize size, Draw draw, int dpi = 96)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter painter(&image);
    draw(painter);
    return image;
}

bool Dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The bounds of the dark pixels.
QRect Ink(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image, x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The number of pixels in which two images of one size differ.
int Differences(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// A 10 by 10 picture whose top-left quarter is black.
TMetafile Quarter()
{
    TMetafile metafile;
    TMetafileCanvas canvas(metafile);
    canvas.SetExtent(10, 10);
    canvas.SetBrushColor(clBlack);
    canvas.FillRect({0, 0, 5, 5});
    return metafile;
}

TEST(Metafile, SavedFormLoadsBackTheSameDrawing)
{
    const TMetafile original = Quarter();
    TMetafile loaded;
    loaded.Load(original.Save());
    EXPECT_EQ(loaded.Width(), 10);
    EXPECT_EQ(loaded.Height(), 10);
    EXPECT_EQ(loaded.Save(), original.Save());
    auto stretch = [](const TMetafile& m) { return [&m](QPainter& p) { m.StretchDraw(p, QRectF(0, 0, 40, 40)); }; };
    EXPECT_EQ(Paint({40, 40}, stretch(loaded)), Paint({40, 40}, stretch(original)));

    TMetafile empty(7, 3);
    TMetafile emptyLoaded;
    emptyLoaded.Load(empty.Save());
    EXPECT_TRUE(emptyLoaded.IsEmpty());
    EXPECT_EQ(emptyLoaded.Width(), 7);
}

TEST(Metafile, DamagedDataIsAReadErrorAndChangesNothing)
{
    TMetafile metafile = Quarter();
    const QByteArray before = metafile.Save();
    EXPECT_THROW(metafile.Load("not a picture"), EReadError);
    QByteArray damaged = before;
    damaged[damaged.size() - 3] = static_cast<char>(damaged[damaged.size() - 3] ^ 0x5A);
    EXPECT_THROW(metafile.Load(damaged), EReadError);
    EXPECT_EQ(metafile.Save(), before);
}

TEST(Metafile, FilesRoundTripAndMissingOnesAreReadErrors)
{
    TempDir dir;
    const TMetafile original = Quarter();
    original.SaveToFile(dir.File("page.qmf"));
    TMetafile loaded;
    loaded.LoadFromFile(dir.File("page.qmf"));
    EXPECT_EQ(loaded.Save(), original.Save());
    EXPECT_THROW(loaded.LoadFromFile(dir.File("missing.qmf")), EReadError);
    EXPECT_THROW(original.SaveToFile(dir.File("no/such/folder/page.qmf")), EWriteError);
}

TEST(Metafile, StretchDrawScalesTheDeclaredSizeOntoTheTarget)
{
    const TMetafile quarter = Quarter();
    const QImage image = Paint({100, 100}, [&](QPainter& p) { quarter.StretchDraw(p, QRectF(20, 20, 40, 40)); });
    EXPECT_EQ(Ink(image), QRect(20, 20, 20, 20));
}

TEST(Metafile, PicturesKeepTheirSizeOnAHighResolutionDevice)
{
    // Played on a 600-dpi device, picture units stay the painter's units.
    const TMetafile quarter = Quarter();
    const QImage image = Paint(
        {100, 100}, [&](QPainter& p) { quarter.Draw(p, QPointF(30, 10)); }, 600);
    EXPECT_EQ(Ink(image), QRect(30, 10, 5, 5));
}

TEST(Metafile, PaintingACopyLeavesTheOriginalAlone)
{
    TMetafile first = Quarter();
    const TMetafile kept = first;
    const QByteArray before = kept.Save();
    {
        TMetafileCanvas canvas(first);
        canvas.SetExtent(20, 20);
        canvas.Line({0, 0}, {19, 19});
    }
    EXPECT_EQ(kept.Save(), before);
    EXPECT_NE(first.Save(), before);
    // The canvas started the picture afresh: the quarter is gone.
    const QImage image = Paint({20, 20}, [&](QPainter& p) { first.Draw(p, QPointF(0, 0)); });
    EXPECT_FALSE(Dark(image, 3, 1));
}

TEST(Metafile, MadeFromAnImageFile)
{
    TempDir dir;
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(dir.File("red.png"))));
    const TMetafile picture = TMetafile::FromImageFile(dir.File("red.png"));
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Height(), 2);
    const QImage image = Paint({8, 4}, [&](QPainter& p) { picture.StretchDraw(p, QRectF(0, 0, 8, 4)); });
    EXPECT_EQ(image.pixel(7, 3), QColor(Qt::red).rgb());
    EXPECT_THROW(TMetafile::FromImageFile(dir.File("missing.png")), EReadError);
}

TEST(QtCanvas, StretchedTextFillsItsRectangle)
{
    TMetafile metafile;
    {
        TMetafileCanvas canvas(metafile);
        canvas.SetExtent(200, 60);
        canvas.StretchText({10, 10, 110, 40}, "HHHHHHHHHH");
    }
    const QImage image = Paint({200, 60}, [&](QPainter& p) { metafile.Draw(p, QPointF(0, 0)); });
    const QRect ink = Ink(image);
    // Inside the rectangle, and across nearly all of it: ten H's, each with its side bearings.
    EXPECT_TRUE(QRect(10, 10, 100, 30).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_LT(ink.left(), 14);
    EXPECT_GT(ink.right(), 105);
}

TEST(QtCanvas, ColoursAreTheOnesTheyName)
{
    const QImage image = Paint({20, 20}, [](QPainter& p) {
        TQtCanvas canvas(p);
        canvas.SetBrushColor(clRed);
        canvas.FillRect({0, 0, 10, 10});
        canvas.SetPen({psSolid, clBlue});
        canvas.Line({0, 15}, {19, 15});
    });
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(10, 15), QColor(Qt::blue).rgb());
}

// The far ends of what a host may hand a canvas: rectangles over every int there is, a
// point size of one and a half billion. They draw what fits, without overflowing on the way.
TEST(QtCanvas, ExtremeRectanglesAndFontSizesDrawWhatFits)
{
    const TRect everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    EXPECT_EQ(everything.Width(), INT_MAX);
    EXPECT_EQ((TRect{INT_MAX, 0, INT_MIN, 0}).Width(), INT_MIN);
    EXPECT_EQ((TRect{-5, 0, 5, 0}).Width(), 10);
    TCanvasFont huge;
    huge.Size = 1'600'000'000;
    EXPECT_EQ(TQtCanvas::ToQFont(huge).pixelSize(), 1'000'000'000);
    const QImage image = Paint({20, 20}, [&](QPainter& p) {
        TQtCanvas canvas(p);
        canvas.SetBrushColor(clRed);
        canvas.FillRect(everything);
        canvas.Rectangle(everything);
        canvas.StretchPaint(everything, [](TCanvas& inner) { inner.FillRect({0, 0, 1, 1}); });
        canvas.SetFont(huge);
        canvas.StretchText({INT_MIN, 0, INT_MAX, 10}, "text");
        canvas.SetBrushColor(clBlue);
        canvas.FillRect({5, 5, 6, 6});
    });
    EXPECT_EQ(image.pixel(15, 15), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::blue).rgb());
}

TEST(QtCanvas, CourierNewIsAFixedPitchFaceOfTheSameMetrics)
{
    TCanvasFont font;
    font.Name = "Courier New";
    const QFont qfont = TQtCanvas::ToQFont(font);
    const QFontInfo info(qfont);
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
    EXPECT_EQ(qfont.pixelSize(), 24);  // 18 points at 96 units per inch
    // Courier New's advance is 1229/2048 of the em; Liberation Mono was drawn to match.
    const QFontMetricsF metrics(qfont);
    EXPECT_NEAR(metrics.horizontalAdvance('X') / qfont.pixelSize(), 1229.0 / 2048.0, 0.01);
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
}

// --- Stretched drawing ------------------------------------------------------------------

// A little page: background, a dotted frame, rules and a picture...
void SampleRules(TCanvas& canvas, const TMetafile& picture)
{
    canvas.SetExtent(200, 100);
    canvas.FillRect({0, 0, 199, 99});
    canvas.SetPen({psDot, clSilver});
    canvas.Rectangle({2, 2, 198, 98});
    canvas.SetPen({psSolid, clBlack});
    canvas.Draw({150, 10}, picture);
    canvas.Line({5, 70}, {195, 70});
    canvas.Line({100, 5}, {100, 95});
}

// ...and its text, in three styles.
void SampleText(TCanvas& canvas)
{
    canvas.SetExtent(200, 100);
    TCanvasFont font;
    canvas.SetFont(font);
    canvas.StretchText({10, 10, 90, 24}, "Sales 2024");
    font.Bold = true;
    canvas.SetFont(font);
    canvas.StretchText({10, 30, 130, 44}, "Ñandú, total: 1.234,50");
    font.Bold = false;
    font.Underline = true;
    canvas.SetFont(font);
    canvas.StretchText({10, 50, 60, 64}, "Page 1");
}

// `draw` stretched unevenly over most of a printer-like page, straight or through the
// picture it records, with the outer canvas's own pen still in force afterwards.
QImage StretchedPage(bool straight, const std::function<void(TCanvas&)>& draw)
{
    TMetafile recorded;
    if (!straight) {
        TMetafileCanvas canvas(recorded);
        draw(canvas);
    }
    return Paint(
        {1000, 800},
        [&](QPainter& p) {
            TQtCanvas canvas(p);
            canvas.SetPen({psDot, clBlack});
            const TRect target{20, 30, 980, 780};
            if (straight)
                canvas.StretchPaint(target, draw);
            else
                canvas.StretchDraw(target, recorded);
            EXPECT_EQ(canvas.Pen(), (TPen{psDot, clBlack}));
            canvas.Line({0, 790}, {999, 790});
        },
        600);
}

TEST(QtCanvas, StretchPaintDrawsWhatTheStretchedPictureDraws)
{
    const TMetafile quarter = Quarter();
    const auto rules = [&](TCanvas& c) { SampleRules(c, quarter); };
    EXPECT_EQ(Differences(StretchedPage(true, rules), StretchedPage(false, rules)), 0);
    // A picture plays its text back from a baseline rounded to whole units of the font;
    // painted straight, the text keeps its own, which may differ by a fraction of a pixel.
    const QRect page(0, 0, 1000, 785);  // above the outer canvas's line
    const QRect straight = Ink(StretchedPage(true, SampleText).copy(page));
    const QRect replayed = Ink(StretchedPage(false, SampleText).copy(page));
    ASSERT_FALSE(straight.isEmpty());
    EXPECT_EQ(straight.left(), replayed.left());
    EXPECT_EQ(straight.right(), replayed.right());
    EXPECT_NEAR(straight.top(), replayed.top(), 1);
    EXPECT_NEAR(straight.bottom(), replayed.bottom(), 1);
}

TEST(QtCanvas, ADrawingWithoutAnExtentIsNotStretched)
{
    const auto blank = [](TCanvas& c) {
        c.SetExtent(100, 0);
        c.SetBrushColor(clBlack);
        c.FillRect({0, 0, 100, 100});
    };
    const QImage image = Paint({50, 50}, [&](QPainter& p) { TQtCanvas(p).StretchPaint({0, 0, 50, 50}, blank); });
    EXPECT_TRUE(Ink(image).isEmpty());
    TMetafile picture;
    {
        TMetafileCanvas canvas(picture);
        canvas.SetExtent(50, 50);
        canvas.TCanvas::StretchPaint({0, 0, 50, 50}, blank);
    }
    const QImage played = Paint({50, 50}, [&](QPainter& p) { picture.Draw(p, QPointF(0, 0)); });
    EXPECT_TRUE(Ink(played).isEmpty());
}

// Text of characters the face has is drawn from its glyphs directly; it must come out as
// Qt lays the same text out, and text with characters from elsewhere is laid out.
TEST(QtCanvas, TextComesOutAsItIsLaidOut)
{
    // Every Latin character the face has, and texts that need the layout: characters it
    // lacks, a combining mark, a soft hyphen, a control.
    const QRawFont face = QRawFont::fromFont(TQtCanvas::ToQFont({}));
    std::string latin;
    for (char32_t c = 0x20; c < 0x250; ++c)
        if ((c < 0x7F || c >= 0xA0) && c != 0xAD && face.supportsCharacter(c))
            latin += EncodeUtf8(c);
    ASSERT_GT(CharCount(latin), 300u);
    const std::string texts[] = {
        "Sales (Page Nº 3) ÀÉÎÕÜ ß €", latin, "Total → 12 中文", "Cafe\u0301", "co\u00ADoperate", "\tTab"};
    for (int style = 0; style < 8; ++style) {
        TCanvasFont font;
        font.Bold = (style & 1) != 0;
        font.Italic = (style & 2) != 0;
        font.Underline = (style & 4) != 0;
        const QFont qfont = TQtCanvas::ToQFont(font);
        const QFontMetricsF metrics(qfont);
        for (const std::string& text : texts) {
            const double length = static_cast<double>(CharCount(text));
            const TRect rect{5, 10, 5 + static_cast<int>(length) * 4, 24};
            const QSize size(rect.Right + 5, 40);
            const QImage drawn = Paint(size, [&](QPainter& p) {
                TQtCanvas canvas(p);
                canvas.SetFont(font);
                canvas.StretchText(rect, text);
            });
            const QImage laidOut = Paint(size, [&](QPainter& p) {
                const double width = metrics.horizontalAdvance('X') * length;
                p.setTransform(
                    QTransform(rect.Width() / width, 0, 0, rect.Height() / metrics.height(), rect.Left, rect.Top));
                p.setFont(qfont);
                p.drawText(QPointF(0, metrics.ascent()), QString::fromStdString(text));
            });
            EXPECT_EQ(Differences(drawn, laidOut), 0) << text << " in style " << style;
        }
    }
}

}  // namespace
