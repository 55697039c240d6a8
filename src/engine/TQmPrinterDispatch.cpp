// Handing a finished document on: preview, grid preview or printing.
#include "engine/QmPrint.h"

#include "engine/TEngineWindows_p.h"
#include "engine/TQmPrinter_p.h"

void TQmPrinter::Print()
{
    switch (d->FPreview) {
    case ppYes: PreviewReal(); break;
    case ppNo: PrintAll(); break;
    case ppGrid:
        if (d->FBuildGridProc)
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
