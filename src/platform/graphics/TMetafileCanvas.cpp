#include "platform/graphics/TMetafileCanvas.h"

#include "platform/graphics/TMetafile.h"

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile)
    : FMetafile(metafile), FPainter(&metafile.Picture()), FCanvas(FPainter)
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
