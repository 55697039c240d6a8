// Handing a finished document on: preview, grid preview or printing.
#include "engine/QmPrint.h"

#include "preview/QmPrintG.h"
#include "preview/QmPrintV.h"

#include <memory>

namespace {

// Clears a window reference of the printer when the window's run ends, by return or by
// exception alike.
template <class T>
class TWindowReference {
public:
    TWindowReference(T*& reference, T* window) : reference_(reference) { reference_ = window; }
    ~TWindowReference() { reference_ = nullptr; }
    TWindowReference(const TWindowReference&) = delete;
    TWindowReference& operator=(const TWindowReference&) = delete;

private:
    T*& reference_;
};

} // namespace

void TQmPrinter::Print()
{
    switch (FPreview) {
    case ppYes:
        PreviewReal();
        break;
    case ppNo:
        PrintAll();
        break;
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
    const std::unique_ptr<TPrintPreview> form(new TPrintPreview(this));
    const TWindowReference<TPrintPreview> reference(FPreviewForm, form.get());
    form->SetPrinter(this);
    form->ShowModal();
}

void TQmPrinter::PreviewGrid()
{
    const std::unique_ptr<TGridForm> form(new TGridForm(this));
    const TWindowReference<TGridForm> reference(FGridForm, form.get());
    // Declared after the window so that it goes first, as it refers to the window.
    TQmPrintGrid grid;
    grid.SetGridForm(form.get());
    // A copy: the callback may install other callbacks on this printer while it runs.
    if (const TQmBuildGridProcedure build = FBuildGridProc)
        build(grid);
    if (form->Grid->RowCount() < 2) {
        grid.SetRowCount(2);
        grid.SetFixedRows(1);
    }
    form->SetPrinter(this);
    grid.SetTitle(FTitle);
    form->ShowModal();
}
