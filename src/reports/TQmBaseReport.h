#pragma once

// The abstract dataset report: the page settings it lends the printer and the eleven
// operations every report kind overrides. Columns and groups are components of the host's
// form that attach themselves to a report (TQmReportColumn, TQmReportGroup); the report
// keeps ordered lists of references to them and never creates or destroys one.

#include "engine/QmPrint.h"
#include "platform/core/Export.h"

#include <cstdint>

QMPRINT_PUBLIC_BEGIN

class TDataSet;
class TField;
class TQmReportColumn;
class TQmReportGroup;

class TQmBaseReport : public TComponent {
    QM_COMPONENT(TQmBaseReport)
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TQmBaseReport(TComponent* AOwner);
    ~TQmBaseReport() override;

    // Releases the report's lists; the destructor is its only caller.
    virtual void Clear() {}
    // Appends a column and returns its 1-based position (0: this kind has no such list).
    virtual int ColumnAdd(TQmReportColumn* Column);
    // Moves the column at OldIndex to NewIndex (both 1-based); an index outside 1..count
    // or equal to OldIndex changes nothing.
    virtual void ColumnChangeIndex(int OldIndex, int NewIndex);
    // Removes a column and renumbers the rest.
    virtual void ColumnDel(TQmReportColumn* Column);
    // The same for groups (only the table report has them).
    virtual int GroupAdd(TQmReportGroup* Group);
    virtual void GroupChangeIndex(int OldIndex, int NewIndex);
    virtual void GroupDel(TQmReportGroup* Group);
    // Runs the report to the printer, its preview or the grid preview.
    virtual void Execute() {}
    // Sends the report to the spreadsheet application.
    virtual void ExportToExcel() {}
    // Writes the report's pages into the linked TQmPrinter (StartDoc, not EndDoc).
    virtual void Generate() {}
    // Fills a grid preview with the report's data.
    virtual void BuildGrid(TQmPrintGrid& Grid) { (void)Grid; }

    // The dataset the report walks, against which its columns find their fields by name;
    // null for kinds without one.
    virtual TDataSet* ReportDataSet() const { return nullptr; }
    // The field called `name` of the report's dataset while that is open, else null.
    TField* FindReportField(const std::string& name) const;

    // Paper imposed on the printer while the report runs; pzDefault (the default) leaves the
    // printer's own.
    TPageSize PageSize() const { return FPageSize; }
    void SetPageSize(TPageSize Value) { FPageSize = Value; }
    // Page length handed to the printer with a PageSize other than pzDefault. Default 0.
    std::uint8_t PageLength() const { return FPageLength; }
    void SetPageLength(std::uint8_t Value) { FPageLength = Value; }

    // The progress window's Cancel: the running operation stops before its next record.
    void BtnCancelarClick(TComponent* Sender);
    // Whether Cancel was pressed during the last (or the running) operation.
    bool Cancelled() const { return FCancelled; }

protected:
    // What Execute lends the printer and how it produces the output; shared by the kinds.
    struct TExecuteSettings {
        TQmPrinter* Printer = nullptr;      // the printer lent the settings
        TFastFont Font;                     // its FastFont for the run
        TQmPrinterMode Mode = rmDefault;    // the report's printing mode
        std::string Title;                  // its Title for the run
        TQmPreviewType Preview = pDefault;  // the report's output
        bool HasColumns = false;            // the report has columns to show in a grid
    };
    // Execute for every kind: lends the settings, produces the output, puts the printer back.
    void RunExecute(const TExecuteSettings& settings);

    // Set by the progress window's Cancel; read before each record.
    bool FCancelled = false;

private:
    TPageSize FPageSize = pzDefault;
    std::uint8_t FPageLength = 0;
};

// The printer mode a report's ModoImpresion gives `printer`: rmDefault takes the mode of
// entry 0 of the printer's list when it has one, else the printer's own.
TPrinterMode ReportPrinterMode(const TQmPrinter& printer, TQmPrinterMode mode);

// Identifiers of the report enumerations as form files write them.
const std::vector<std::string>& PreviewTypeNames();
const std::vector<std::string>& ReportModeNames();
const std::vector<std::string>& AlignNames();

// Whether report operations show their progress window: by default whenever the process
// runs Qt widgets. A console host (a terminal tool on the offscreen platform) turns it off;
// the operations then run the same, without the window.
void SetShowReportProgress(bool Value);
bool ShowReportProgress();

QMPRINT_PUBLIC_END
