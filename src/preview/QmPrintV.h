#pragma once

// The print preview window: shows the pages of a TQmPrinter document one at a time, with
// zoom, page navigation, printing of one page or all, export, and a panel to pick the
// printer, copies and paper.

#include "platform/components/TForm.h"

#include <memory>

class QDialog;
class TQmPrinter;

class TPrintPreview : public TForm {
    QM_COMPONENT(TPrintPreview)
public:
    explicit TPrintPreview(TComponent* AOwner);
    ~TPrintPreview() override;

    // The document to show; the printer stays the caller's and must outlive the window.
    void SetPrinter(TQmPrinter* printer);
    TQmPrinter* Printer() const { return FPrinter; }

    // Shows page 1 and runs the window modally; returns the QDialog result code.
    int ShowModal();

    QDialog* Dialog() const;

private:
    TQmPrinter* FPrinter = nullptr;
};
