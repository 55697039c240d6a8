// Metafile pictures: their serialised form, stretching onto a target, pictures made from
// images, and the Qt canvas that records onto them (text stretched into its cell, the
// fixed-pitch face that stands for Courier New).
#include "support/TempDir.h"

#include "platform/core/Exceptions.h"
#include "platform/graphics/TMetafile.h"
#include "platform/graphics/TMetafileCanvas.h"
#include "platform/graphics/TQtCanvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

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
    const QImage image = Paint({100, 100}, [&](QPainter& p) { quarter.Draw(p, QPointF(30, 10)); }, 600);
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
    EXPECT_TRUE(QRect(10, 10, 100, 30).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                                       << ink.height();
    EXPECT_LT(ink.left(), 14);
    EXPECT_GT(ink.right(), 105);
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

} // namespace
