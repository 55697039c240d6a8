#pragma once

// The column report over any dataset (a query, a table, a memory dataset), with English
// property names: every record from the first to the last, without groups, filter or
// index. The dataset is opened for the run and closed again, or put back on its record.

#include "platform/core/Export.h"
#include "reports/TQmBaseReport.h"
#include "reports/TQmReportColumn.h"

#include <cstdint>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TQmQueryReport : public TQmBaseReport {
    QM_COMPONENT(TQmQueryReport)
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TQmQueryReport(TComponent* AOwner);
    ~TQmQueryReport() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;

    void Clear() override;
    int ColumnAdd(TQmReportColumn* Column) override;
    void ColumnChangeIndex(int OldIndex, int NewIndex) override;
    // Does nothing for a column that is not in the list.
    void ColumnDel(TQmReportColumn* Column) override;
    void Execute() override;
    // The dataset's records as a sheet, as TQmReport's export lays it out without groups;
    // the total row follows the last record after one empty row.
    void ExportToExcel() override;
    // Raises EPrinterError "The printing couldn't be generated." on a failure (also without
    // a Query); the grand total follows the last record, also after a cancel.
    void Generate() override;
    void BuildGrid(TQmPrintGrid& Grid) override;
    TDataSet* ReportDataSet() const override { return FQuery; }

    // The columns in list order.
    const std::vector<TQmReportColumn*>& Columns() const { return FColumns; }

    // --- Published properties (defaults in brackets) --------------------------------------
    // The TQmPrinter the pages are written into; cleared when it is destroyed.
    TQmPrinter* Printer() const { return FPrinter; }
    void SetPrinter(TQmPrinter* Value);
    // The dataset walked, from its first record to its last; cleared when it is destroyed.
    TDataSet* Query() const { return FQuery; }
    void SetQuery(TDataSet* Value);
    // "Page 001" and the date and time on line 2 [True, True].
    bool PrintPgNumber() const { return FPrintPgNumber; }
    void SetPrintPgNumber(bool Value) { FPrintPgNumber = Value; }
    bool PrintDateTime() const { return FPrintDateTime; }
    void SetPrintDateTime(bool Value) { FPrintDateTime = Value; }
    // Blank columns between two columns [1].
    std::uint8_t ColumnSeparation() const { return FColumnSeparation; }
    void SetColumnSeparation(std::uint8_t Value) { FColumnSeparation = Value; }
    // Title, subtitle and footer, always centred, on their lines [3, 4, 66].
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    std::uint8_t TitleLine() const { return FTitleLine; }
    void SetTitleLine(std::uint8_t Value) { FTitleLine = Value; }
    const std::string& SubTitle() const { return FSubTitle; }
    void SetSubTitle(const std::string& Value) { FSubTitle = Value; }
    std::uint8_t SubTitleLine() const { return FSubTitleLine; }
    void SetSubTitleLine(std::uint8_t Value) { FSubTitleLine = Value; }
    const std::string& FutPage() const { return FFutPage; }
    void SetFutPage(const std::string& Value) { FFutPage = Value; }
    std::uint8_t FutPageLine() const { return FFutPageLine; }
    void SetFutPageLine(std::uint8_t Value) { FFutPageLine = Value; }
    // Attributes of every text [none]; Compress also widens the header to 136 columns.
    TFastFont FastFont() const { return FFastFont; }
    void SetFastFont(TFastFont Value) { FFastFont = Value; }
    // Output and printing mode of Execute [pDefault, rmDefault].
    TQmPreviewType Preview() const { return FPreview; }
    void SetPreview(TQmPreviewType Value) { FPreview = Value; }
    TQmPrinterMode PrintMode() const { return FPrintMode; }
    void SetPrintMode(TQmPrinterMode Value) { FPrintMode = Value; }

private:
    // How the report's one walk over its records runs this kind.
    class TWalkPolicy;
    // Gives every column its 1-based position as its index.
    void Renumber();

    std::vector<TQmReportColumn*> FColumns;
    TQmPrinter* FPrinter = nullptr;
    TDataSet* FQuery = nullptr;
    bool FPrintPgNumber = true;
    bool FPrintDateTime = true;
    std::uint8_t FColumnSeparation = 1;
    std::string FTitle;
    std::uint8_t FTitleLine = 3;
    std::string FSubTitle;
    std::uint8_t FSubTitleLine = 4;
    std::string FFutPage;
    std::uint8_t FFutPageLine = 66;
    TFastFont FFastFont;
    TQmPreviewType FPreview = pDefault;
    TQmPrinterMode FPrintMode = rmDefault;
    // Fixed layout: the last usable line, replaced by the printer's at every generation.
    std::uint8_t FLineas = 66;
};

QMPRINT_PUBLIC_END
