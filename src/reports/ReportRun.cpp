/*
 * Does the work of a report run between the dataset and its output. One half lays out printed
 * pages, another fills a grid, and both draw on shared helpers for cell texts, column totals and
 * group keys. The columns carry the state in between: their Position, Total and HasDecimals are
 * set at the start of a run and read or added to from then on. A run prepares the dataset, binds
 * the fields, walks the records and restores the dataset, in that order, since the texts and group
 * keys come from the bound fields.
 */
#include "reports/ReportRun_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/text/FormatDateTime.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Utf8.h"
#include "preview/QmPrintG.h"

#include <cmath>

namespace detail {

TReportPages::TReportPages(TQmPrinter& printer, const TReportLayout& layout,
    const std::vector<TQmReportColumn*>& columns, TReportProgress& progress, std::uint8_t lines)
    : FPrinter(printer),
      FLayout(layout),
      FColumns(columns),
      FProgress(progress),
      FLines(lines)
{
}

// The columns must have their positions by now, because Header prints their titles at Position.
void TReportPages::Start()
{
    FPrinter.StartDoc();
    FLine = 1;
    FPage = 1;
    Header();
    --FLine;
}

void TReportPages::Advance(std::uint8_t n)
{
    FLine = static_cast<std::uint8_t>(FLine + n);
    if (FLine > FLines)
        BreakPage(true);
}

// With newPage false only the footer is written, which closes the last page without starting
// another. The footer goes to its own fixed line and leaves FLine as it was.
void TReportPages::BreakPage(bool newPage)
{
    if (!FLayout.Footer.empty()) {
        const std::uint8_t column = FLayout.FooterColumn != 0 ? FLayout.FooterColumn
                                                              : Centre(FLayout.Footer, FLayout.FooterRight);
        FPrinter.Write(column, FLayout.FooterLine, FLayout.Footer, FLayout.Font);
    }
    if (newPage) {
        // Counted before Header, which prints this number and calls NewPage only when it is above
        // 1.
        ++FPage;
        Header();
    }
}

std::uint8_t TReportPages::Centre(const std::string& text, std::uint8_t right) const
{
    // With margins 1 and 80, a text of 20 characters starts at (80 - 1 - 20) / 2 = 29. The sum is
    // done in int so that a long text gives a negative number that the test below can catch.
    const int column = (static_cast<int>(right) - static_cast<int>(FLayout.LeftMargin)
                           - static_cast<int>(CharCount(text)))
        / 2;
    // A text wider than the margins starts at the left margin rather than at a column
    // that wrapped round the byte.
    return column < 1 ? FLayout.LeftMargin : static_cast<std::uint8_t>(column);
}

void TReportPages::Header()
{
    const TReportLayout& l = FLayout;
    FProgress.SetStatus("Generating page " + std::to_string(FPage));
    if (FPage > 1)
        FPrinter.NewPage();
    FPrinter.Write(l.LeftMargin, 1, FPrinter.CompanyData(), l.Font);
    if (l.NumberPages)
        FPrinter.Write(l.LeftMargin, 2, "Page " + FormatFloat("000", FPage), l.Font);
    // The formatted date takes 16 characters: with HeaderRight at 80 it fills columns 64 to 79.
    if (l.DateTime)
        FPrinter.Write(
            static_cast<std::uint8_t>(l.HeaderRight - 16), 2, FormatDateTime("mm/dd/yy - hh:mm", Now()), l.Font);
    FLine = 2;
    if (!l.Title.empty()) {
        FPrinter.Write(
            l.TitleColumn != 0 ? l.TitleColumn : Centre(l.Title, l.HeaderRight), l.TitleLine, l.Title, l.Font);
        FLine = l.TitleLine;
    }
    if (!l.SubTitle.empty()) {
        FPrinter.Write(l.SubTitleColumn != 0 ? l.SubTitleColumn : Centre(l.SubTitle, l.HeaderRight), l.SubTitleLine,
            l.SubTitle, l.Font);
        FLine = l.SubTitleLine;
    }
    FLine = static_cast<std::uint8_t>(FLine + 2);
    for (const TQmReportColumn* column : FColumns) {
        FText = column->Titulo();
        // A title may run into the gap after its column but leaves one blank before the next. A
        // width of 10 with a separation of 2 allows 11 characters, and the next column starts 12
        // further on.
        TruncateChars(FText, static_cast<std::uint8_t>(column->Ancho() + l.Separation - 1));
        FPrinter.Write(column->Position(), FLine, FText, l.Font);
    }
    FLine = static_cast<std::uint8_t>(FLine + 2);
}

// Totals are printed but not reset, so a call in the middle of a run shows the running totals. The
// line stays where it is; the caller advances.
void TReportPages::WriteColumnTotals()
{
    for (const TQmReportColumn* column : FColumns)
        if (column->SumaColumna()) {
            ColumnTotalText(*column, FText);
            Write(column->Position(), FText);
        }
}

// From left 1 with separation 1, widths 10 and 8 put the columns at 1 and 12, and a third one at
// 21.
bool LayOutColumns(const std::vector<TQmReportColumn*>& columns, std::uint8_t left, std::uint8_t separation)
{
    bool anyTotal = false;
    std::uint8_t position = left;
    for (TQmReportColumn* column : columns) {
        TReportColumnAccess::Position(*column) = position;
        TReportColumnAccess::Total(*column) = 0;
        TReportColumnAccess::HasDecimals(*column) = false;
        anyTotal = anyTotal || column->SumaColumna();
        position = static_cast<std::uint8_t>(position + column->Ancho() + separation);
    }
    return anyTotal;
}

void AlignText(std::string& text, TQmAlign alignment, std::uint8_t width, std::string& scratch)
{
    if (alignment == alLeft)
        return;
    const std::size_t length = CharCount(text);
    // Besides leaving long texts whole, this keeps the unsigned subtraction below from wrapping
    // round.
    if (length >= width)
        return;
    // Five characters in a width of 10 get 5 blanks in front for alRight and 2 for alCenter. No
    // blanks are added behind.
    const std::size_t pad = alignment == alRight ? width - length : (width - length) / 2;
    if (pad == 0)
        return;
    scratch.assign(pad, ' ');
    scratch += text;
    text.swap(scratch);
}

void ColumnTotalText(const TQmReportColumn& column, std::string& out)
{
    const TField* field = column.DataField();
    std::string_view format = ",0.00";
    // The field's DisplayFormat counts only when the field is numeric, as the total is a number
    // even where the field's own pattern is meant for something else.
    if (!column.Formato().empty())
        format = column.Formato();
    else if (field && field->IsNumeric() && !field->DisplayFormat().empty())
        format = field->DisplayFormat();
    out = FormatFloat(format, column.Total());
    std::string scratch;
    AlignText(out, column.Alignment(), column.Ancho(), scratch);
}

void GridFieldText(TQmReportColumn& column, const TField& field, std::string& out)
{
    const TFieldType type = field.DataType();
    if (type == ftDate) {
        out = DateToStr(field.AsDateTime());
    } else if (type == ftFloat) {
        const double value = field.AsFloat();
        // A plain 12 falls through to the whole-number branch and shows "12", while 12.5 shows
        // "12.50" unless a format says otherwise. A Currency field takes this branch for whole
        // values too.
        if (field.Currency() || static_cast<double>(field.AsInteger()) != value) {
            TReportColumnAccess::HasDecimals(column) = true;
            std::string_view format = "0.00";
            if (!column.Formato().empty())
                format = column.Formato();
            else if (!field.DisplayFormat().empty())
                format = field.DisplayFormat();
            out = FormatFloat(format, value);
        } else {
            out = FormatFloat("0", static_cast<double>(field.AsInteger()));
        }
    } else if (type == ftCurrency) {
        out = FormatFloat("0.00", field.AsFloat());
    } else if (type == ftInteger) {
        out = FormatFloat("0", static_cast<double>(field.AsInteger()));
    } else {
        out = field.DisplayText();
    }
}

void RecordText(const TQmReportColumn& column, bool memoAsText, std::string& out)
{
    const TField* field = column.DataField();
    // The caller reuses `out` from cell to cell, so it has to be emptied or the previous cell's
    // text would show here.
    if (!field) {
        out.clear();
        return;
    }
    if (!memoAsText || field->DataType() != ftMemo) {
        out = field->DisplayText();
        return;
    }
    // A memo on one line: line feeds become blanks, carriage returns slashes, and its last
    // character gives way to a blank.
    out = field->AsString();
    // Without a character to replace, the count minus one below would go under zero.
    if (out.empty())
        return;
    for (char& c : out) {
        if (c == '\n')
            c = ' ';
        else if (c == '\r')
            c = '/';
    }
    // The offset is that of a whole character, so one of several bytes is replaced entirely.
    // "one", CR, LF, "two" ends up as "one/ tw" and a blank.
    const std::size_t last = CharOffset(out, CharCount(out) - 1);
    out.replace(last, out.size() - last, " ");
}

void TSavedTable::Prepare(TTable& table, const std::string& index, const std::string& filter, bool first)
{
    // Noted before anything can fail, so that a Restore after a failure halfway through still
    // finds the table.
    FTable = &table;
    FWasActive = table.Active();
    if (FWasActive)
        FBookmark = table.GetBookmark();
    if (!index.empty()) {
        // The order may be held as field names or as an index name. Which of the two it was is
        // kept with the value, so that Restore sets the same property again.
        FIndexByFieldNames = !table.IndexFieldNames().empty();
        FIndex = FIndexByFieldNames ? table.IndexFieldNames() : table.IndexName();
        // Set ahead of the change itself, so that an order which fails to apply is put back as
        // well.
        FIndexChanged = true;
        table.SetIndexFieldNames(index);
    }
    FFilter = table.Filter();
    FFiltered = table.Filtered();
    FFilterChanged = true;
    if (!filter.empty()) {
        table.SetFilter(filter);
        table.SetFiltered(true);
    }
    // A closed table is opened once, with the run's order and filter already in place.
    if (!FWasActive)
        table.Open();
    if (first)
        table.First();
}

void TSavedTable::Restore(bool quietly)
{
    TTable* table = FTable;
    if (!table)
        return;
    // Cleared before the first step, so a second call, such as the one after a failure in this
    // one, returns at once.
    FTable = nullptr;
    // When quiet, each step is tried on its own and a failed one does not stop those after it.
    // Otherwise the first failure leaves Restore.
    auto attempt = [quietly](auto&& step) {
        try {
            step();
        } catch (...) {
            if (!quietly)
                throw;
        }
    };
    // A table that was closed is closed first, so that putting its settings back does not
    // read it again.
    if (!FWasActive)
        attempt([&] { table->Close(); });
    if (FFilterChanged) {
        attempt([&] {
            if (table->Filtered() != FFiltered || table->Filter() != FFilter) {
                // Filtering is off while the text is exchanged, so the old filter comes back into
                // force only once it is complete.
                table->SetFiltered(false);
                table->SetFilter(FFilter);
                table->SetFiltered(FFiltered);
            }
        });
    }
    if (FIndexChanged) {
        attempt([&] {
            if (FIndexByFieldNames)
                table->SetIndexFieldNames(FIndex);
            else if (!FIndex.empty())
                table->SetIndexName(FIndex);
            else
                table->SetIndexFieldNames(std::string());
        });
    }
    if (FWasActive && !FBookmark.IsEmpty())
        attempt([&] { table->GotoBookmark(FBookmark); });
    table->FreeBookmark(FBookmark);
}

void TSavedDataSet::Prepare(TDataSet& dataSet)
{
    FDataSet = &dataSet;
    FOpened = !dataSet.Active();
    // A dataset opened here stands on its first record already and has no earlier position to
    // keep, so it needs neither First nor a bookmark.
    if (FOpened) {
        dataSet.Open();
        return;
    }
    FBookmark = dataSet.GetBookmark();
    dataSet.First();
}

void TSavedDataSet::Restore(bool quietly)
{
    TDataSet* dataSet = FDataSet;
    if (!dataSet)
        return;
    FDataSet = nullptr;
    try {
        if (FOpened)
            dataSet->Close();
        else if (!FBookmark.IsEmpty())
            dataSet->GotoBookmark(FBookmark);
    } catch (...) {
        if (!quietly)
            throw;
    }
    dataSet->FreeBookmark(FBookmark);
}

bool StartGridColumns(TQmPrintGrid& grid, const std::vector<TQmReportColumn*>& columns)
{
    grid.SetColCount(static_cast<int>(columns.size()) + 1);
    std::vector<int>& alignments = grid.GetGridForm()->FAlignments;
    // Codes are 1 for right, 0 for centre and -1 for left; this first one is for the row numbers.
    // They are appended, so they match the grid columns only if the list starts empty.
    alignments.push_back(1);
    bool anyTotal = false;
    for (TQmReportColumn* column : columns) {
        TReportColumnAccess::Total(*column) = 0;
        TReportColumnAccess::HasDecimals(*column) = false;
        anyTotal = anyTotal || column->SumaColumna();
        alignments.push_back(column->Alignment() == alRight ? 1 : column->Alignment() == alCenter ? 0 : -1);
    }
    return anyTotal;
}

void WriteGridTitles(TQmPrintGrid& grid, const std::vector<TQmReportColumn*>& columns)
{
    for (std::size_t k = 0; k < columns.size(); ++k)
        grid.SetCells(static_cast<int>(k) + 1, 0, columns[k]->Titulo());
}

void WriteGridRecordCell(
    TGridRows& rows, int k, TQmReportColumn& column, bool memoAsText, std::string& text, std::string& scratch)
{
    const TField* field = column.DataField();
    RecordText(column, memoAsText, text);
    bool changedByHost = false;
    if (column.OnGetText) {
        scratch = text;
        column.OnGetText(scratch);
        // An unchanged text lets the cell use the field's typed format below. The total takes the
        // field's value either way: a 5 shown as "five" still adds 5.
        changedByHost = scratch != text;
        text.swap(scratch);
    }
    if (field && !changedByHost) {
        GridFieldText(column, *field, scratch);
        rows.Set(k + 1, scratch);
    } else {
        rows.Set(k + 1, text);
    }
    if (column.SumaColumna() && field)
        TReportColumnAccess::Total(column) += field->AsFloat();
}

void WriteGridTotals(TGridRows& rows, const std::vector<TQmReportColumn*>& columns)
{
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (columns[k]->SumaColumna())
            rows.Set(static_cast<int>(k) + 1, FormatFloat("0.00", columns[k]->Total()));
}

void FinishGrid(TQmPrintGrid& grid, TGridRows& rows, const std::vector<TQmReportColumn*>& columns, bool anyTotal)
{
    if (anyTotal) {
        // The row is added first because the colour and the totals both go to the current row.
        rows.AddPlain();
        grid.SetRowColor(rows.Row(), GridTotalColor);
        WriteGridTotals(rows, columns);
    }
    for (std::size_t k = 0; k < columns.size(); ++k)
        grid.SetColWidths(static_cast<int>(k) + 1, columns[k]->Ancho() * 7);
}

void TGridRows::AddNumbered()
{
    // The number is the grid row, not a count of records: after two records and a plain row, the
    // next numbered row is 4.
    ++FRow;
    FNumber = std::to_string(FRow);
    FGrid.SetCells(0, FRow, FNumber);
}

void TGridRows::Set(int column, const std::string& text)
{
    FGrid.SetCells(column, FRow, text);
}

std::size_t ChangedGroup(const std::vector<TQmReportGroup*>& groups)
{
    // The group count stands for no change. Of three groups, a change in the second and third
    // returns 1.
    std::size_t changed = groups.size();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        TQmReportGroup& group = *groups[i];
        const TField* key = group.CampoClaveDeAgrupacion();
        if (!key)
            throw EPrinterError("The group " + group.Name() + " has no CampoClaveDeAgrupacion");
        // The value as the dataset holds it: comparing it needs no conversion per record.
        if (TReportGroupAccess::ReadKey(group, key->RawValue()) && changed == groups.size())
            changed = i;
    }
    return changed;
}

void AddToGroups(const std::vector<TQmReportGroup*>& groups, const TField* field)
{
    if (!field || !field->IsNumeric())
        return;
    // Called once per column, so a group's total sums all the numeric columns: a record with 10
    // and 2.5 adds 12.5 to each totalling group, outer and inner alike.
    const double value = field->AsFloat();
    for (TQmReportGroup* group : groups)
        if (group->Totaliza())
            TReportGroupAccess::Total(*group) += value;
}

// Needed before the first record is read: a column without a field prints as empty, and a group
// without its key raises in ChangedGroup.
void ResolveFields(
    const std::vector<TQmReportColumn*>& columns, const std::vector<TQmReportGroup*>& groups, const TDataSet& dataSet)
{
    for (TQmReportColumn* column : columns)
        column->ResolveField(dataSet);
    for (TQmReportGroup* group : groups)
        group->ResolveField(dataSet);
}

}  // namespace detail
