// The table and query reports sent to the spreadsheet application. The sheet: the date
// (or the company) in A1 and the company in C1, the title and subtitle in rows 2 and 3, the
// column titles in row 4, from row 6 on one row per record with a cell per column typed by
// its field, the group rows, and the total row; then the number formats of the columns,
// fitted widths and the header's alignments.
#include "reports/TQmQueryReport.h"
#include "reports/TQmReport.h"

#include "reports/ReportRun_p.h"

#include "excel/TQmExcel.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatDateTime.h"

#include <limits>

namespace {

// What the first rows show.
struct TSheetHeader {
    bool DateTime = true;
    std::string Company;
    std::string Title;
    std::string SubTitle;
};

// The rows of a report's sheet, written one after the other through the client.
class TReportSheet {
public:
    TReportSheet(TQmExcel& excel, const std::vector<TQmReportColumn*>& columns) : FExcel(excel), FColumns(columns) {}

    // The row last written; the records start below the column titles and an empty row.
    int Row() const { return FRow; }
    void Skip(int rows = 1) { FRow += rows; }
    void Titles()
    {
        for (std::size_t k = 0; k < FColumns.size(); ++k)
            FExcel.SetStr(Sheet(k), TitleRow, FColumns[k]->Titulo());
    }
    // The next row: a cell per column for the current record; the summed columns and the
    // totalling groups add its fields.
    void Record(bool memoAsText, const std::vector<TQmReportGroup*>& groups);
    // On the current row, every summed column's total so far.
    void ColumnTotals()
    {
        for (std::size_t k = 0; k < FColumns.size(); ++k)
            if (FColumns[k]->SumaColumna())
                FExcel.SetFloat(Sheet(k), FRow, FColumns[k]->Total());
    }
    // The number formats from the empty row to the current one, the widths, the label of
    // the total row on the current row, and the header.
    void Finish(bool anyTotal, const TSheetHeader& header);

private:
    static constexpr int TitleRow = 4;
    static constexpr int FirstFormattedRow = 5;
    static int Sheet(std::size_t k) { return static_cast<int>(k) + 1; }
    void WriteField(int col, TQmReportColumn& column, const TField& field);
    void WriteWhole(int col, std::int64_t value);

    TQmExcel& FExcel;
    const std::vector<TQmReportColumn*>& FColumns;
    int FRow = FirstFormattedRow;
    std::string FText;
    std::string FScratch;
};

void TReportSheet::Record(bool memoAsText, const std::vector<TQmReportGroup*>& groups)
{
    ++FRow;
    for (std::size_t k = 0; k < FColumns.size(); ++k) {
        TQmReportColumn& column = *FColumns[k];
        const TField* field = column.DataField();
        detail::RecordText(column, memoAsText, FText);
        // Where the page prints something other than the field's display text (a host's
        // text, a column without a field, a memo on one line), the sheet shows that text.
        bool typed = field && !(memoAsText && field->DataType() == ftMemo);
        if (column.OnGetText) {
            FScratch = FText;
            column.OnGetText(FScratch);
            typed = typed && FScratch == FText;
            FText.swap(FScratch);
        }
        // A null stays an empty cell, as on the page: not a 0 nor the date of day zero.
        if (typed && !field->IsNull())
            WriteField(Sheet(k), column, *field);
        else if (!FText.empty())
            FExcel.SetStr(Sheet(k), FRow, FText);
        if (column.SumaColumna() && field)
            TReportColumnAccess::Total(column) += field->AsFloat();
        detail::AddToGroups(groups, field);
    }
}

void TReportSheet::WriteField(int col, TQmReportColumn& column, const TField& field)
{
    switch (field.DataType()) {
    case ftDate: FExcel.SetDate(col, FRow, field.AsDateTime()); break;
    case ftFloat: {
        const double value = field.AsFloat();
        const std::int64_t whole = field.AsInteger();
        if (field.Currency() || static_cast<double>(whole) != value) {
            FExcel.SetFloat(col, FRow, value);
            TReportColumnAccess::HasDecimals(column) = true;
        } else {
            WriteWhole(col, whole);
        }
        break;
    }
    case ftCurrency: FExcel.SetFloat(col, FRow, field.AsFloat()); break;
    case ftInteger: WriteWhole(col, field.AsInteger()); break;
    default: FExcel.SetStr(col, FRow, FText); break;
    }
}

// A whole number beyond the client's Integer goes as its decimal text, which the sheet
// reads as the same number, rather than wrapped round.
void TReportSheet::WriteWhole(int col, std::int64_t value)
{
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        FExcel.SetInt(col, FRow, static_cast<int>(value));
    else
        FExcel.SetCell(col, FRow, std::to_string(value));
}

void TReportSheet::Finish(bool anyTotal, const TSheetHeader& header)
{
    for (std::size_t k = 0; k < FColumns.size(); ++k) {
        const TQmReportColumn& column = *FColumns[k];
        const TField* field = column.DataField();
        const TFieldType type = field ? field->DataType() : ftUnknown;
        if (!column.Formato().empty())
            FExcel.FormatCells(column.Formato(), Sheet(k), FirstFormattedRow, FRow);
        else if (type == ftCurrency || (type == ftFloat && field->Currency()))
            FExcel.FmtMoney(Sheet(k), FirstFormattedRow, FRow);
        else if (type == ftFloat && column.HasDecimals())
            FExcel.FmtNum(Sheet(k), FirstFormattedRow, FRow);
    }
    const int last = static_cast<int>(FColumns.size());
    FExcel.ColWidth(1, last, 0);
    // The label never hides a number: over a first column with a total of its own, it goes
    // on the empty row above the totals.
    if (anyTotal)
        FExcel.SetStr(1, FColumns.front()->SumaColumna() ? FRow - 1 : FRow, "TOTAL GENERAL");

    if (header.DateTime) {
        FExcel.SetStr(1, 1, FormatDateTime("mm/dd/yy - hh:mm", Now()));
        FExcel.SetStr(3, 1, header.Company);
    } else {
        FExcel.SetStr(1, 1, header.Company);
    }
    if (!header.Title.empty())
        FExcel.SetStr(1, 2, header.Title);
    if (!header.SubTitle.empty())
        FExcel.SetStr(1, 3, header.SubTitle);
    FExcel.Select(1, 2, last, 2);
    FExcel.Align(7);
    FExcel.Select(1, TitleRow, last, TitleRow);
    FExcel.Align(3);
    FExcel.Select(1, 1, 1, 1);
    FExcel.Align(1);
}

// Every column's total back to 0 and no decimals seen; whether some column is summed.
bool ResetTotals(const std::vector<TQmReportColumn*>& columns)
{
    bool anyTotal = false;
    for (TQmReportColumn* column : columns) {
        TReportColumnAccess::Total(*column) = 0;
        TReportColumnAccess::HasDecimals(*column) = false;
        anyTotal = anyTotal || column->SumaColumna();
    }
    return anyTotal;
}

// The frame of an export: the progress window, the client, the dataset's controls. Once
// connected, `walk` writes the sheet; a failure it raises is dropped after `restore` has put
// the dataset back. The application is shown whenever the client connected, also after a
// failure (with the cells written so far); without one nothing is shown nor said.
template <class Walk, class Restore>
void RunExport(TQmBaseReport& report, TDataSet* dataSet, Walk walk, Restore restore)
{
    detail::TReportProgress progress("Exporting", [&report] { report.BtnCancelarClick(nullptr); });
    TQmExcel excel(&report);
    if (dataSet)
        dataSet->DisableControls();
    try {
        if (excel.Connect()) {
            excel.StartExport();
            walk(excel, progress);
        }
    } catch (...) {
        restore();
    }
    if (dataSet)
        dataSet->EnableControls();
    if (excel.Connected()) {
        try {
            excel.EndExport();
        } catch (...) {
        }
    }
}

}  // namespace

void TQmReport::ExportToExcel()
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    TTable* const table = FTabla;
    detail::TSavedTable saved;
    auto walk = [&](TQmExcel& excel, detail::TReportProgress& progress) {
        const bool anyTotal = ResetTotals(FColumns);
        if (!table)
            return;
        saved.Prepare(*table, FTablaIndice, FTablaFiltro, FTablaAutoFirst);
        detail::ResolveFields(FColumns, FGroups, *table);
        for (TQmReportGroup* group : FGroups)
            TReportGroupAccess::ClearKey(*group);
        TReportSheet sheet(excel, FColumns);
        sheet.Titles();
        const bool firstSums = FColumns.front()->SumaColumna();
        auto closeGroups = [&](std::size_t from) {
            detail::CloseGroupRows(
                FGroups, from, firstSums, [&] { sheet.Skip(); },
                [&](double total) { excel.SetFloat(1, sheet.Row(), total); }, [&] { sheet.ColumnTotals(); });
        };
        bool end = AskEnd();
        bool first = true;
        while (!end && !FCancelled) {
            detail::ChangeGroups(FGroups, first, closeGroups, [&](const TQmReportGroup& group) {
                sheet.Skip();
                excel.SetStr(1, sheet.Row(), group.Titulo());
                sheet.Skip();
            });
            sheet.Record(false, FGroups);
            first = false;
            table->Next();
            progress.Tick();
            end = AskEnd();
            // A group still open when the data ends is closed as at a key change.
            if (end && !FGroups.empty())
                closeGroups(0);
        }
        if (anyTotal) {
            sheet.Skip(3);
            sheet.ColumnTotals();
        }
        sheet.Finish(
            anyTotal, {FEscribirFechaHora, FPrinter ? FPrinter->CompanyData() : std::string(), FTitulo, FSubTitulo});
        saved.Restore(false);
    };
    RunExport(*this, table, walk, [&] { saved.Restore(true); });
}

void TQmQueryReport::ExportToExcel()
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    TDataSet* const query = FQuery;
    detail::TSavedDataSet saved;
    auto walk = [&](TQmExcel& excel, detail::TReportProgress& progress) {
        const bool anyTotal = ResetTotals(FColumns);
        if (!query)
            return;
        saved.Prepare(*query);
        detail::ResolveFields(FColumns, {}, *query);
        TReportSheet sheet(excel, FColumns);
        sheet.Titles();
        while (!query->Eof() && !FCancelled) {
            sheet.Record(true, {});
            query->Next();
            progress.Tick();
        }
        if (anyTotal) {
            sheet.Skip(2);
            sheet.ColumnTotals();
        }
        sheet.Finish(anyTotal, {FPrintDateTime, FPrinter ? FPrinter->CompanyData() : std::string(), FTitle, FSubTitle});
        saved.Restore(false);
    };
    RunExport(*this, query, walk, [&] { saved.Restore(true); });
}
