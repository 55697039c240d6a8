#pragma once

// A document the host writes itself (OnGenerate writes into Printer between StartDoc and
// the end of its procedure), with the output handling of the dataset reports: the progress
// window while it writes, then the preview, the grid preview or the printer as Preview
// says. The printer's callbacks, mode, preview and paper are put back afterwards; it keeps
// the report's Title.

#include "platform/core/Export.h"
#include "reports/TQmBaseReport.h"

#include <cstdint>
#include <string>

QMPRINT_PUBLIC_BEGIN

class TQmCustomReport : public TComponent {
    QM_COMPONENT(TQmCustomReport)
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TQmCustomReport(TComponent* AOwner);
    ~TQmCustomReport() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Without a Printer or an OnGenerate the operator is told so and nothing changes.
    // Failures of the host's procedures are dropped: the output shows what was written.
    void Execute();
    // The progress window's Cancel.
    void BtnCancelarClick(TComponent* Sender);
    // Whether Cancel was pressed while OnGenerate runs: the host's procedure reads it to
    // stop early.
    bool Cancelled() const { return FCancelled; }

    // --- Published properties (defaults in brackets) --------------------------------------
    // Paper imposed during Execute [pzDefault: the printer's own] and its page length [0].
    TPageSize PageSize() const { return FPageSize; }
    void SetPageSize(TPageSize Value) { FPageSize = Value; }
    std::uint8_t PageLength() const { return FPageLength; }
    void SetPageLength(std::uint8_t Value) { FPageLength = Value; }
    // Handed to the printer, which keeps it [empty].
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    TQmPrinter* Printer() const { return FPrinter; }
    void SetPrinter(TQmPrinter* Value);
    // [rmDefault, pDefault]
    TQmPrinterMode ModoImpresion() const { return FModoImpresion; }
    void SetModoImpresion(TQmPrinterMode Value) { FModoImpresion = Value; }
    TQmPreviewType Preview() const { return FPreview; }
    void SetPreview(TQmPreviewType Value) { FPreview = Value; }
    // Writes the document into Printer; required.
    TEvent<void()> OnGenerate;
    // Fills the grid preview; without it a grid preview shows the page preview.
    TEvent<void(TQmPrintGrid& Grid)> OnBuildGrid;
    // Sends the document to the spreadsheet.
    TEvent<void()> OnSendToExcel;

private:
    TPageSize FPageSize = pzDefault;
    std::uint8_t FPageLength = 0;
    std::string FTitle;
    TQmPrinter* FPrinter = nullptr;
    TQmPrinterMode FModoImpresion = rmDefault;
    TQmPreviewType FPreview = pDefault;
    bool FCancelled = false;
};

QMPRINT_PUBLIC_END
