#pragma once

// A page measured in device pixels as a printer driver measures it: from the paper's own
// millimetres. Qt measures pixels through whole points, and A4 at 600 dpi would come out
// 4958 by 7017 pixels, which is no longer A4 to anyone reading the size back; millimetres
// are exact for the metric papers and for the ones defined in inches alike.

#include <QPageLayout>
#include <QRect>
#include <QSize>

struct TPagePixels {
    QSize Paper;      // the whole sheet, turned as the layout is
    QRect Printable;  // inside the layout's margins
};

TPagePixels PagePixels(const QPageLayout& layout, int resolution);
