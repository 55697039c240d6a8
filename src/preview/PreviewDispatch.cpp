// The preview and grid windows the engine opens on a document.
#include "engine/QmPrint.h"
#include "engine/TEngineWindows_p.h"
#include "preview/QmPrintG.h"
#include "preview/QmPrintV.h"

#include <memory>

void RunPrintPreview(TQmPrinter& printer)
{
    const std::unique_ptr<TPrintPreview> form(new TPrintPreview(&printer));
    form->SetPrinter(&printer);
    form->ShowModal();
}

void RunGridPreview(TQmPrinter& printer)
{
    const std::unique_ptr<TGridForm> form(new TGridForm(&printer));
    // Declared after the window so that it goes first, as it refers to the window.
    TQmPrintGrid grid;
    grid.SetGridForm(form.get());
    // A copy: the callback may install other callbacks on this printer while it runs.
    if (const TQmBuildGridProcedure build = printer.BuildGridProc())
        build(grid);
    if (form->Grid->RowCount() < 2) {
        grid.SetRowCount(2);
        grid.SetFixedRows(1);
    }
    form->SetPrinter(&printer);
    grid.SetTitle(printer.Title());
    form->ShowModal();
}
