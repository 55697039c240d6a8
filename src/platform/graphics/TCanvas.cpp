#include "platform/graphics/TCanvas.h"

#include "platform/graphics/TMetafile.h"
#include "platform/graphics/TMetafileCanvas.h"

void TCanvas::StretchPaint(const TRect& rect, const std::function<void(TCanvas&)>& paint)
{
    TMetafile picture;
    {
        TMetafileCanvas recorder(picture);
        paint(recorder);
    }
    // A drawing of no extent has nothing to be stretched from.
    if (picture.Width() > 0 && picture.Height() > 0)
        StretchDraw(rect, picture);
}
