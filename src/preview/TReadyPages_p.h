#pragma once

// The pages the preview holds ready to show: the page shown and the ones next to it, each
// as its loaded picture and, once the window has had a moment, as an image of exactly what
// the page area shows of it at the current zoom. A turn to such a page then loads nothing
// and its paint is a copy of pixels instead of a playback of every drawing command.
//
// The set is small and bounded: at most MaxPages pages and MaxImageBytes() of images.
// Images are made for one view (zoom, size and visible part of the page area, its colours,
// font and resolution) and are only shown in that view; a picture stays good until the
// document is rendered anew, when the window clears the set.

#include "platform/graphics/TMetafile.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <vector>

class QPainter;
class QRegion;

namespace qmprint::detail {

// What the page area looks like around a page: the image of a page is good for one view.
struct TReadyView {
    double Zoom = 0;
    // The page area's size, and the part of it inside the scroll area's viewport.
    QSize Size;
    QRect Area;
    // The device the page area is painted on (the window's buffer), in the page area's
    // coordinates: what lies outside it is cut off before dashes are laid along a rule.
    QRect Device;
    // What the viewport paints under the page area.
    QRgb Fill = 0;
    // The painter's state a paint of the page area starts from.
    QFont Font;
    QRgb Foreground = 0;
    QRgb Background = 0;
    int DpiX = 0;
    int DpiY = 0;
    // Device pixels per pixel of the window: a whole number.
    int Scale = 1;
    friend bool operator==(const TReadyView&, const TReadyView&) = default;
};

// Plays `picture` as the page area shows it at `zoom`: the page's top-left corner at the
// inset, its right and bottom edges on the zoomed extents. The one paint of a page, on the
// screen and into a ready image alike.
void PaintPagePicture(QPainter& painter, const TMetafile& picture, double zoom);

// The image of `view.Area` of the page area showing `picture` in `view`; a null image when
// no image gives the same pixels as a paint would there.
QImage RenderReadyImage(const TMetafile& picture, const TReadyView& view);

class TReadyPages {
public:
    // The page shown and four around it, as the window reads ahead.
    static constexpr std::size_t MaxPages = 5;
    // A page area as large as a full-HD screen holds three (the next page, the previous and
    // one more); smaller ones hold all five. Images are four bytes a device pixel.
    static constexpr std::size_t DefaultMaxImageBytes = 24u * 1024u * 1024u;

    // Whether `a` and `b` are copies of one recording.
    static bool SamePicture(const TMetafile& a, const TMetafile& b);
    // The picture held for `page`, null when none is.
    const TMetafile* Picture(std::size_t page) const;
    // Whether `page` has an image for `view`.
    bool HasImage(std::size_t page, const TReadyView& view) const;
    // Holds `picture` for `page` (replacing one held, and its image), as long as the set has
    // room; false when it holds MaxPages others.
    bool Keep(std::size_t page, const TMetafile& picture);
    // Whether an image of `bytes` fits beside the images held.
    bool HasRoomFor(std::size_t bytes) const { return FImageBytes + bytes <= FMaxImageBytes; }
    // Gives the held `page` its image for `view`; false (nothing kept) when the page is not
    // held or the image does not fit.
    bool KeepImage(std::size_t page, const TReadyView& view, QImage image);

    // Paints what `exposed` covers of the page area from the image of `page` for `view`,
    // when it has one that covers it and was made from `shown` (the picture on the screen);
    // false, having painted nothing, otherwise.
    bool Paint(
        QPainter& painter, std::size_t page, const TMetafile& shown, const TReadyView& view, const QRegion& exposed);

    // Lets go of every page but `pages`.
    void Retain(const std::vector<std::size_t>& pages);
    // Lets go of the images made for another view than `view`; the pictures stay.
    void DropImagesNotFor(const TReadyView& view);
    // Lets go of every image; the pictures stay.
    void DropImages();
    // Lets go of everything.
    void Clear();

    std::size_t Count() const { return FEntries.size(); }
    std::size_t ImageCount() const;
    // The bytes of the images held, the figure MaxImageBytes() bounds.
    std::size_t ImageBytes() const { return FImageBytes; }
    std::size_t MaxImageBytes() const { return FMaxImageBytes; }
    // Changes the bound, letting go of every image when those held no longer fit.
    void SetMaxImageBytes(std::size_t bytes);
    // Paints made from an image since the set was created.
    int ImagePaints() const { return FImagePaints; }

private:
    struct Entry {
        std::size_t page;
        TMetafile picture;
        QImage image;  // null until made
        TReadyView view;
    };
    Entry* Find(std::size_t page);
    const Entry* Find(std::size_t page) const;
    void DropImage(Entry& entry);

    std::vector<Entry> FEntries;
    std::size_t FImageBytes = 0;
    std::size_t FMaxImageBytes = DefaultMaxImageBytes;
    int FImagePaints = 0;
};

}  // namespace qmprint::detail
