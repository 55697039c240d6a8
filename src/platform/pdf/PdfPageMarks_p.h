#pragma once

// Where a page holds something already, so that white laid on the white sheet can be left
// out.

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace qmprint::detail::pdf {

// An area of the page in points, the y axis up.
struct TArea {
    double Left = 0, Bottom = 0, Right = 0, Top = 0;
    bool IsEmpty() const { return !(Left < Right && Bottom < Top); }
    // Rectangles that only touch do not overlap.
    bool Overlaps(const TArea& other) const
    {
        return Left < other.Right && other.Left < Right && Bottom < other.Top && other.Bottom < Top;
    }
    static TArea Of(const QRectF& r) { return {r.left(), r.top(), r.right(), r.bottom()}; }
    static TArea Around(double x0, double y0, double x1, double y1)
    {
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
};

// What has been drawn on the current page, by the areas that hold it: the sheet is white
// elsewhere, so white laid there would change nothing. The areas are kept in bands of the
// page's height, each in every band it reaches, so that a look-up meets only the marks of
// the few bands the area it asks about crosses.
class TMarks {
public:
    void Clear(double pageHeight)
    {
        FBands.resize(static_cast<std::size_t>(std::max(1.0, std::ceil(pageHeight / BandHeight))));
        for (auto& band : FBands)
            band.clear();
    }
    void Add(const TArea& area)
    {
        if (area.IsEmpty())
            return;
        const auto [first, last] = Bands(area);
        for (std::size_t band = first; band <= last; ++band)
            FBands[band].push_back(area);
    }
    bool Overlap(const TArea& area) const
    {
        if (area.IsEmpty())
            return false;
        const auto [first, last] = Bands(area);
        for (std::size_t band = first; band <= last; ++band)
            for (const TArea& mark : FBands[band])
                if (mark.Overlaps(area))
                    return true;
        return false;
    }

private:
    // About a line of text at the usual sizes.
    static constexpr double BandHeight = 12;
    std::pair<std::size_t, std::size_t> Bands(const TArea& area) const
    {
        const auto band = [&](double y) {
            const double at = std::floor(y / BandHeight);
            return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(FBands.size() - 1)));
        };
        return {band(area.Bottom), band(area.Top)};
    }
    std::vector<std::vector<TArea>> FBands{1};
};

}  // namespace qmprint::detail::pdf
