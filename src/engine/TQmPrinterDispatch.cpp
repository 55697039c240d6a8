// Handing a finished document on: preview, grid preview or printing.
#include "engine/QmPrint.h"

#include "engine/TEngineWindows_p.h"

void TQmPrinter::Print()
{
    switch (FPreview) {
    case ppYes: PreviewReal(); break;
    case ppNo: PrintAll(); break;
    case ppGrid:
        if (FBuildGridProc)
            PreviewGrid();
        else
            PreviewReal();
        break;
    }
}

void TQmPrinter::PreviewReal()
{
    RunPrintPreview(*this);
}

void TQmPrinter::PreviewGrid()
{
    RunGridPreview(*this);
}
