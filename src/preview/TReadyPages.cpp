#include "preview/TReadyPages_p.h"

#include "preview/PreviewZoom_p.h"

#include <QPainter>
#include <QPen>
#include <QRegion>

#include <algorithm>

namespace qmprint::detail {

void PaintPagePicture(QPainter& painter, const TMetafile& picture, double zoom)
{
    if (picture.Width() <= 0 || picture.Height() <= 0)
        return;
    const int w = ScreenExtent(picture.Width(), zoom);
    const int h = ScreenExtent(picture.Height(), zoom);
    // The page's right and bottom edges fall on W and H, inside the inset area.
    painter.translate(PageInset, PageInset);
    painter.scale(double(w - PageInset) / picture.Width(), double(h - PageInset) / picture.Height());
    painter.drawPicture(0, 0, picture.Picture());
}

QImage RenderReadyImage(const TMetafile& picture, const TReadyView& view)
{
    if (view.Area.isEmpty() || !view.Device.contains(view.Area))
        return {};
    // Drawn on a device as large as the window, at the page area's place in it, so that a
    // rule cut at the device's edge lays its dots as on the screen; the part shown is kept.
    // The format is the one the raster engine blends text and lines in on the screen: an
    // opaque image comes out the same pixel for pixel, and copies without blending.
    if (view.Scale < 1)
        return {};
    QImage device(view.Device.size() * view.Scale, QImage::Format_RGB32);
    if (device.isNull())
        return {};
    device.setDevicePixelRatio(view.Scale);
    // Fonts sized in points are measured on the device: it must be as fine as the screen.
    device.setDotsPerMeterX(qRound(view.DpiX / 0.0254));
    device.setDotsPerMeterY(qRound(view.DpiY / 0.0254));
    if (device.logicalDpiX() != view.DpiX || device.logicalDpiY() != view.DpiY)
        return {};
    // No clip: a clipped painter draws small text another way than the screen does.
    device.fill(view.Fill);
    {
        QPainter painter(&device);
        // As a painter on the page area itself begins.
        painter.setPen(QPen(QColor::fromRgba(view.Foreground), 1));
        painter.setBackground(QColor::fromRgba(view.Background));
        painter.setFont(view.Font);
        painter.translate(-view.Device.topLeft());
        PaintPagePicture(painter, picture, view.Zoom);
    }
    const QRect area = view.Area.translated(-view.Device.topLeft());
    QImage shown = device.copy(QRect(area.topLeft() * view.Scale, area.size() * view.Scale));
    shown.setDevicePixelRatio(view.Scale);
    return shown;
}

TReadyPages::Entry* TReadyPages::Find(std::size_t page)
{
    const auto found = std::find_if(FEntries.begin(), FEntries.end(), [&](const Entry& e) { return e.page == page; });
    return found == FEntries.end() ? nullptr : &*found;
}

const TReadyPages::Entry* TReadyPages::Find(std::size_t page) const
{
    return const_cast<TReadyPages*>(this)->Find(page);
}

bool TReadyPages::SamePicture(const TMetafile& a, const TMetafile& b)
{
    // Copies share their recorded commands until one records more.
    return a.Picture().data() == b.Picture().data() && a.Width() == b.Width() && a.Height() == b.Height();
}

const TMetafile* TReadyPages::Picture(std::size_t page) const
{
    const Entry* e = Find(page);
    return e ? &e->picture : nullptr;
}

bool TReadyPages::HasImage(std::size_t page, const TReadyView& view) const
{
    const Entry* e = Find(page);
    return e && !e->image.isNull() && e->view == view;
}

bool TReadyPages::Keep(std::size_t page, const TMetafile& picture)
{
    if (Entry* e = Find(page)) {
        DropImage(*e);
        e->picture = picture;
        return true;
    }
    if (FEntries.size() >= MaxPages)
        return false;
    FEntries.push_back({page, picture, {}, {}});
    return true;
}

bool TReadyPages::KeepImage(std::size_t page, const TReadyView& view, QImage image)
{
    Entry* e = Find(page);
    if (!e || image.isNull())
        return false;
    DropImage(*e);
    const auto bytes = static_cast<std::size_t>(image.sizeInBytes());
    if (!HasRoomFor(bytes))
        return false;
    FImageBytes += bytes;
    e->image = std::move(image);
    e->view = view;
    return true;
}

bool TReadyPages::Paint(
    QPainter& painter, std::size_t page, const TMetafile& shown, const TReadyView& view, const QRegion& exposed)
{
    const Entry* e = Find(page);
    if (!e || e->image.isNull() || !(e->view == view))
        return false;
    // An image made from another picture of the page (the document rendered anew meanwhile)
    // is not the page shown.
    if (!SamePicture(e->picture, shown))
        return false;
    const QRect r = exposed.boundingRect();
    if (!view.Area.contains(r))
        return false;
    const QRect source = r.translated(-view.Area.topLeft());
    painter.drawImage(QRectF(r), e->image, QRectF(source.topLeft() * view.Scale, source.size() * view.Scale));
    ++FImagePaints;
    return true;
}

void TReadyPages::DropImage(Entry& entry)
{
    FImageBytes -= static_cast<std::size_t>(entry.image.sizeInBytes());
    entry.image = QImage();
}

void TReadyPages::Retain(const std::vector<std::size_t>& pages)
{
    for (auto it = FEntries.begin(); it != FEntries.end();) {
        if (std::find(pages.begin(), pages.end(), it->page) != pages.end()) {
            ++it;
            continue;
        }
        DropImage(*it);
        it = FEntries.erase(it);
    }
}

void TReadyPages::DropImagesNotFor(const TReadyView& view)
{
    for (Entry& e : FEntries)
        if (!(e.view == view))
            DropImage(e);
}

void TReadyPages::DropImages()
{
    for (Entry& e : FEntries)
        DropImage(e);
}

void TReadyPages::Clear()
{
    FEntries.clear();
    FImageBytes = 0;
}

std::size_t TReadyPages::ImageCount() const
{
    return static_cast<std::size_t>(
        std::count_if(FEntries.begin(), FEntries.end(), [](const Entry& e) { return !e.image.isNull(); }));
}

void TReadyPages::SetMaxImageBytes(std::size_t bytes)
{
    FMaxImageBytes = bytes;
    if (FImageBytes > FMaxImageBytes)
        DropImages();
}

}  // namespace qmprint::detail
