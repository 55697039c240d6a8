#pragma once

// The columnar report: a flat list of columns over any dataset. Its columns and groups are
// plain records kept by the report (TQmColumnarReportRecords.h), edited at design time with
// TColumnEditor and stored with the host's form as the binary properties "Columns" and
// "Groups". The printed pages use the columns only; the grid also shows the groups, with
// their totals rows, and a yellow grand total row.

#include "columnar/TQmColumnarReportRecords.h"
#include "platform/core/Export.h"
#include "reports/TQmBaseReport.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TDataSet;

class TQmColumnarReport : public TQmBaseReport {
    QM_COMPONENT(TQmColumnarReport)
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TQmColumnarReport(TComponent* AOwner);
    ~TQmColumnarReport() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Declares the binary properties "Columns" and "Groups".
    void DefineProperties(TFiler& filer) override;

    // Appends the records of a stored "Columns" value to the column list; a value of
    // another version is ignored. Never raises, whatever the bytes.
    virtual void ReadColumns(std::span<const std::uint8_t> Stream);
    // The column list as a "Columns" value (replaces the contents of Stream).
    virtual void WriteColumns(std::vector<std::uint8_t>& Stream) const;
    // As ReadColumns, for "Groups".
    virtual void ReadGroups(std::span<const std::uint8_t> Stream);
    virtual void WriteGroups(std::vector<std::uint8_t>& Stream) const;

    // Runs the report: lends its settings to Printer, generates the pages and previews or
    // prints them, or opens the grid preview. Without Printer the operator is told "You must
    // link the report with a TQmPrinter."; without columns nothing happens.
    void Execute() override;
    // Writes the pages into Printer (StartDoc, not EndDoc). Raises EPrinterError "The
    // printing couldn't be generated." on a failure; nothing happens without columns.
    void Generate() override;
    // One row per record, the group header and totals rows, and the yellow total row.
    // Failures are dropped: the grid keeps what was built.
    void BuildGrid(TQmPrintGrid& Grid) override;
    // The report as a sheet of a new workbook of the spreadsheet application. Failures are
    // dropped; without a spreadsheet application nothing is written.
    void ExportToExcel() override;
    TDataSet* ReportDataSet() const override { return FDataset; }

    // The column and group definitions, in order. A run overwrites their run-time fields.
    const TQmColumnarReportColumns& Columns() const { return FColumns; }
    TQmColumnarReportColumns& Columns() { return FColumns; }
    const TQmColumnarReportGroups& Groups() const { return FGroups; }
    TQmColumnarReportGroups& Groups() { return FGroups; }
    // Replace the lists wholesale, as the editor's OK does; the list is stored with the form
    // from then on.
    void SetColumns(TQmColumnarReportColumns Value);
    void SetGroups(TQmColumnarReportGroups Value);
    // Whether the lists are written to form files; set from creation on.
    bool StoreColumns() const { return FStoreColumns; }
    bool StoreGroups() const { return FStoreGroups; }

    // --- Published properties (defaults in brackets) --------------------------------------
    // The dataset walked [none]; without one OnEndReportQuery ends the report.
    TDataSet* Dataset() const { return FDataset; }
    void SetDataset(TDataSet* Value);
    // The page engine that receives the pages [none].
    TQmPrinter* Printer() const { return FPrinter; }
    void SetPrinter(TQmPrinter* Value);
    // Printing mode lent to the printer while the report runs [rmDefault, always stored].
    TQmPrinterMode PrintMode() const { return FPrintMode; }
    void SetPrintMode(TQmPrinterMode Value) { FPrintMode = Value; }
    // "Page 001" and the date and time on line 2 [True, True].
    bool PutPageNumbers() const { return FPutPageNumbers; }
    void SetPutPageNumbers(bool Value) { FPutPageNumbers = Value; }
    bool PutDateTime() const { return FPutDateTime; }
    void SetPutDateTime(bool Value) { FPutDateTime = Value; }
    // Blank characters between two columns [1].
    std::uint8_t ColumnSeparation() const { return FColumnSeparation; }
    void SetColumnSeparation(std::uint8_t Value) { FColumnSeparation = Value; }
    // Attributes of every text written [none, always stored]; Compress makes the page 136
    // characters wide, DobleWide alone 40, else 80.
    TFastFont DefaultFont() const { return FDefaultFont; }
    void SetDefaultFont(TFastFont Value) { FDefaultFont = Value; }
    // Title and subtitle, centred on their lines [empty, 3; empty, 4].
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    std::uint8_t TitleLine() const { return FTitleLine; }
    void SetTitleLine(std::uint8_t Value) { FTitleLine = Value; }
    const std::string& SubTitle() const { return FSubTitle; }
    void SetSubTitle(const std::string& Value) { FSubTitle = Value; }
    std::uint8_t SubTitleLine() const { return FSubTitleLine; }
    void SetSubTitleLine(std::uint8_t Value) { FSubTitleLine = Value; }
    // Footer of every page [empty], on the line FootPageLine counted from the bottom: 1 is
    // the last usable line [2].
    const std::string& FootPage() const { return FFootPage; }
    void SetFootPage(const std::string& Value) { FFootPage = Value; }
    std::uint8_t FootPageLine() const { return FFootPageLine; }
    void SetFootPageLine(std::uint8_t Value) { FFootPageLine = Value; }
    // First character column of the report [1].
    std::uint8_t LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(std::uint8_t Value) { FLeftMargin = Value; }
    // Output of Execute [pDefault: the printer's Preview decides; always stored].
    TQmPreviewType Preview() const { return FPreview; }
    void SetPreview(TQmPreviewType Value) { FPreview = Value; }
    // (PageSize [pzDefault, always stored] and PageLength [0] are the base report's.)

    // Lets the host replace the text of each cell; receives the column's Title.
    TQmGetColumnTextEvent OnGetText;
    const TQmGetColumnTextEvent& GetColumnTextEvent() const { return OnGetText; }
    void SetColumnTextEvent(TQmGetColumnTextEvent Value) { OnGetText = std::move(Value); }
    // Asked before the first record and after each one whether the report ends.
    TQmEndQueryEvent OnEndReportQuery;
    const TQmEndQueryEvent& GetEndQueryEvent() const { return OnEndReportQuery; }
    void SetEndQueryEvent(TQmEndQueryEvent Value) { OnEndReportQuery = std::move(Value); }
    // Kept with the form; no output raises it.
    TQmEndGroupQueryEvent OnEndGroupQuery;
    const TQmEndGroupQueryEvent& GetEndGroupEvent() const { return OnEndGroupQuery; }
    void SetEndGroupEvent(TQmEndGroupQueryEvent Value) { OnEndGroupQuery = std::move(Value); }
    // (The design-time About entry carries no data and is not kept here.)

private:
    TQmColumnarReportColumns FColumns;
    TQmColumnarReportGroups FGroups;
    bool FStoreColumns = true;
    bool FStoreGroups = true;
    TDataSet* FDataset = nullptr;
    TQmPrinter* FPrinter = nullptr;
    TQmPrinterMode FPrintMode = rmDefault;
    bool FPutPageNumbers = true;
    bool FPutDateTime = true;
    std::uint8_t FColumnSeparation = 1;
    TFastFont FDefaultFont;
    std::string FTitle;
    std::uint8_t FTitleLine = 3;
    std::string FSubTitle;
    std::uint8_t FSubTitleLine = 4;
    std::string FFootPage;
    std::uint8_t FFootPageLine = 2;
    std::uint8_t FLeftMargin = 1;
    TQmPreviewType FPreview = pDefault;
};

QMPRINT_PUBLIC_END
