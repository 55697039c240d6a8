// The pages the preview holds ready: an image shows only the recording it was made from,
// in the view it was made for and over the part of the page area it holds, and the set
// stays within its pages and its bytes.
#include "preview/TReadyPages_p.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace {

using qmprint::detail::RenderReadyImage;
using qmprint::detail::TReadyPages;
using qmprint::detail::TReadyView;

// Two calls with the same text draw the same page but make two separate recordings, which the
// first test uses to tell a copy from a page recorded again.
TMetafile Page(const QString& text)
{
    TMetafile m(680, 880);
    QPainter p(&m.Picture());
    p.fillRect(0, 0, 680, 880, Qt::white);
    for (int line = 0; line < 40; ++line)
        p.drawText(20, 20 + line * 12, text + QString::number(line));
    p.drawRect(10, 10, 660, 860);
    return m;
}

// Zoom is the one thing that varies between views. The device starts at (-8, -120) in page-area
// coordinates, so the area's corner (0, 40) falls on device pixel (8, 160).
TReadyView View(double zoom)
{
    TReadyView view;
    view.Zoom = zoom;
    view.Size = QSize(690, 890);
    view.Area = QRect(0, 40, 300, 200);
    view.Device = QRect(-8, -120, 800, 600);
    view.Fill = qRgb(0xef, 0xef, 0xef);
    view.Foreground = qRgb(0, 0, 0);
    view.Background = qRgb(0xef, 0xef, 0xef);
    view.DpiX = view.DpiY = 96;
    return view;
}

// Paints `region` of the page area as a window does: a painter over the whole device,
// moved to where the page area lies in it.
bool PaintAsWindow(TReadyPages& ready, const TMetafile& shown, const TReadyView& view, const QRegion& region)
{
    QImage device(view.Device.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything paints on it.
    device.fill(Qt::red);
    QPainter painter(&device);
    painter.translate(-view.Device.topLeft());
    // The clip is set after the translation, so it is read in page-area coordinates, the same ones
    // Paint gets `region` in.
    painter.setClipRegion(region);
    return ready.Paint(painter, 1, shown, view, region);
}

}  // namespace

TEST(ReadyPages, AnImageShowsOnlyItsOwnRecordingInItsOwnView)
{
    const TMetafile page = Page("Line ");
    const TReadyView view = View(100);
    TReadyPages ready;
    ASSERT_TRUE(ready.Keep(1, page));
    QImage image = RenderReadyImage(page, view);
    // The image covers the view's area, 300 x 200, and not the whole 690 x 890 page.
    ASSERT_EQ(image.size(), view.Area.size());
    ASSERT_TRUE(ready.KeepImage(1, view, std::move(image)));

    // A copy must still count as the recording the image was made from, while `rendered` has the
    // same drawing and must not: the match goes by recording, not by content.
    const TMetafile copy = page;
    const TMetafile rendered = Page("Line ");
    const struct {
        const char* name;
        // A reference, so `copy` and `rendered` have to outlive the table; it also keeps the table
        // from making further copies. The last case starts at y 30, ten rows above the area's top
        // at 40, so the image cannot cover it.
        const TMetafile& shown;
        TReadyView view;
        QRegion region;
        bool painted;
    } cases[] = {
        {"a copy of the recording, inside the area", copy, view, QRegion(10, 50, 100, 100), true},
        {"the whole area", copy, view, QRegion(view.Area), true},
        {"the same page recorded again", rendered, view, QRegion(view.Area), false},
        {"another zoom", copy, View(120), QRegion(view.Area), false},
        {"a region past the area", copy, view, QRegion(0, 30, 100, 100), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaintAsWindow(ready, c.shown, c.view, c.region), c.painted);
    }
    // The two cases expected to paint are counted; the three refusals add nothing.
    EXPECT_EQ(ready.ImagePaints(), 2);
}

TEST(ReadyPages, StaysWithinItsPagesAndItsBytes)
{
    const TMetafile page = Page("Line ");
    const TReadyView view = View(100);
    TReadyPages ready;
    for (std::size_t p = 1; p <= TReadyPages::MaxPages; ++p)
        ASSERT_TRUE(ready.Keep(p, page));
    // A full set refuses a new page, yet still takes a new recording for a page it already holds.
    EXPECT_FALSE(ready.Keep(TReadyPages::MaxPages + 1, page));
    EXPECT_TRUE(ready.Keep(2, page)) << "a page held is replaced";

    const QImage image = RenderReadyImage(page, view);
    const auto one = static_cast<std::size_t>(image.sizeInBytes());
    // Room for exactly two images: the second fills the limit and is accepted, the third would
    // make 3 * one. Page 3 is held, so its refusal comes from the bytes.
    ready.SetMaxImageBytes(2 * one);
    EXPECT_TRUE(ready.KeepImage(1, view, image));
    EXPECT_TRUE(ready.KeepImage(2, view, image));
    EXPECT_FALSE(ready.KeepImage(3, view, image));
    EXPECT_FALSE(ready.KeepImage(9, view, image)) << "not held";
    EXPECT_EQ(ready.ImageBytes(), 2 * one);

    // Page 1 goes and takes its image with it. Page 3 stays but got no image above, so the bytes
    // left are those of page 2.
    ready.Retain({2, 3});
    EXPECT_EQ(ready.Count(), 2u);
    EXPECT_EQ(ready.ImageBytes(), one);
    // Zoom 140 differs from the 100 the remaining image was made for, so that image goes while its
    // page stays held.
    ready.DropImagesNotFor(View(140));
    EXPECT_EQ(ready.ImageBytes(), 0u);
    EXPECT_NE(ready.Picture(2), nullptr) << "pictures stay for any view";
    EXPECT_FALSE(ready.HasImage(2, view));
    ready.Clear();
    EXPECT_EQ(ready.Picture(2), nullptr);
}
