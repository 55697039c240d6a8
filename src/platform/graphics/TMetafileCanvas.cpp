#include "platform/graphics/TMetafileCanvas.h"

#include "platform/graphics/TMetafile.h"

namespace {

// A QPicture painted on a second time keeps traces of the first recording (its bounds
// among them), so each canvas records onto a new one.
QPicture* Fresh(TMetafile& metafile)
{
    metafile.Clear();
    return &metafile.Picture();
}

}  // namespace

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile)
    : FMetafile(metafile),
      FPainter(Fresh(metafile)),
      FCanvas(FPainter)
{
}

TMetafileCanvas::~TMetafileCanvas()
{
    FPainter.end();
}

void TMetafileCanvas::SetExtent(int width, int height)
{
    FMetafile.SetSize(width, height);
}
