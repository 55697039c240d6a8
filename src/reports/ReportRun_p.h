#pragma once

// What the table and query reports share while they run: the page layout (header, footer,
// line advance and page breaks), the texts of cells and totals, the saving and restoring
// of the dataset, and the rows of a grid.

#include "reports/ReportProgress_p.h"
#include "reports/TQmReportColumn.h"
#include "reports/TQmReportGroup.h"

#include "engine/QmPrint.h"
#include "platform/data/TDataSet.h"
#include "platform/text/Utf8.h"

#include <cstdint>
#include <string>
#include <vector>

class TQmPrintGrid;
class TTable;

namespace detail {

// Where the header and footer go; byte-typed as the report properties are.
struct TReportLayout {
    std::uint8_t LeftMargin = 1;
    std::uint8_t HeaderRight = 80;  // the date ends one column before it; titles centre on it
    std::uint8_t FooterRight = 80;
    bool NumberPages = true;
    bool DateTime = true;
    std::uint8_t Separation = 1;
    std::string Title, SubTitle, Footer;
    std::uint8_t TitleLine = 3, SubTitleLine = 4, FooterLine = 66;
    std::uint8_t TitleColumn = 0, SubTitleColumn = 0, FooterColumn = 0;
    TFastFont Font;
};

// Writes a report's pages into the printer: the page header, the footer, advancing lines
// with a page break past the last usable line.
class TReportPages {
public:
    TReportPages(TQmPrinter& printer, const TReportLayout& layout, const std::vector<TQmReportColumn*>& columns,
        TReportProgress& progress, std::uint8_t lines);

    // StartDoc and the header of page 1, with the current line one above the first record
    // line, so that page 1's records start where every later page's do.
    void Start();
    // Down n lines (modulo 256); past the last usable line the page breaks.
    void Advance(std::uint8_t n);
    // The footer; with newPage, the next page and its header.
    void BreakPage(bool newPage);
    void Write(std::uint8_t column, const std::string& text) { FPrinter.Write(column, FLine, text, FLayout.Font); }
    // On the current line, the Total of every column with SumaColumna at its Position.
    void WriteColumnTotals();
    std::uint8_t Line() const { return FLine; }
    int PageNumber() const { return FPage; }

private:
    void Header();
    // The column of a centred text, or the left margin when it does not fit.
    std::uint8_t Centre(const std::string& text, std::uint8_t right) const;

    TQmPrinter& FPrinter;
    const TReportLayout& FLayout;
    const std::vector<TQmReportColumn*>& FColumns;
    TReportProgress& FProgress;
    std::uint8_t FLines;
    std::uint8_t FLine = 1;
    int FPage = 1;
    std::string FText;  // reused for every total and header text
};

// Positions from `left`, each next one after the previous column's width and `separation`;
// every Total back to 0. Returns whether some column has SumaColumna.
bool LayOutColumns(const std::vector<TQmReportColumn*>& columns, std::uint8_t left, std::uint8_t separation);

// Pads `text` (in place, through `scratch`) for its alignment within `width` characters:
// alRight on the left to the width, alCenter by half the room in front; never cuts.
void AlignText(std::string& text, TQmAlign alignment, std::uint8_t width, std::string& scratch);

// Cuts `text` to `width` characters, as a cell prints. A text of no more bytes than that
// fits already and is not walked.
inline void FitToWidth(std::string& text, std::uint8_t width)
{
    if (text.size() > width)
        TruncateChars(text, width);
}

// A column total as total lines print it: the column's Formato, else its numeric field's
// DisplayFormat, else ",0.00", then aligned; never cut.
void ColumnTotalText(const TQmReportColumn& column, std::string& out);

// What a grid cell of a record shows for a column's field, by the field's type; notes in
// the column when a fractional value was shown.
void GridFieldText(TQmReportColumn& column, const TField& field, std::string& out);

// The text of a record's cell in the printed report before OnGetText: the display text of
// the column's field, or (memoAsText) a memo's whole text on one line.
void RecordText(const TQmReportColumn& column, bool memoAsText, std::string& out);

// The table's settings a run imposes and puts back.
class TSavedTable {
public:
    // Opens the table when closed, bookmarks it, imposes `index` and `filter` (when not
    // empty) and goes to the first record when `first`.
    void Prepare(TTable& table, const std::string& index, const std::string& filter, bool first);
    // Puts back what Prepare changed: order and filter first, so that the return to the
    // bookmark is not undone by the reopening they cause, then the record; a table that was
    // closed is closed again. Once only; `quietly` swallows failures (a run that failed
    // already).
    void Restore(bool quietly);

private:
    TTable* FTable = nullptr;
    bool FWasActive = false;
    TBookmark FBookmark;
    bool FIndexChanged = false;
    bool FIndexByFieldNames = false;
    std::string FIndex;
    std::string FFilter;
    bool FFiltered = false;
    bool FFilterChanged = false;
};

// A dataset walked from its first record by a query report, then closed again or put back
// on the record it was on.
class TSavedDataSet {
public:
    void Prepare(TDataSet& dataSet);
    void Restore(bool quietly);

private:
    TDataSet* FDataSet = nullptr;
    bool FOpened = false;
    TBookmark FBookmark;
};

// The rows of a grid as a report adds them: numbered rows (the number in grid column 0)
// after the title row 0.
class TGridRows {
public:
    explicit TGridRows(TQmPrintGrid& grid) : FGrid(grid) {}
    void AddNumbered();
    // A row without a number (the total row).
    void AddPlain() { ++FRow; }
    void Set(int column, const std::string& text);
    int Row() const { return FRow; }

private:
    TQmPrintGrid& FGrid;
    int FRow = 0;
    std::string FNumber;
};

// The yellow of a grid's total row.
inline constexpr int GridTotalColor = 0x0000FFFF;

// The grid's columns for a report: one column more than the report has (the row numbers),
// an alignment code per column in the window's list, and every column's total back to 0.
// Returns whether some column has SumaColumna.
bool StartGridColumns(TQmPrintGrid& grid, const std::vector<TQmReportColumn*>& columns);
// Row 0: the column titles.
void WriteGridTitles(TQmPrintGrid& grid, const std::vector<TQmReportColumn*>& columns);
// The text of a record's cell in grid column `k` + 1; adds the column's field to its total.
// Where OnGetText changed the text, or the column has no field, the grid shows what the
// page prints, so that it never hides a printed text.
void WriteGridRecordCell(
    TGridRows& rows, int k, TQmReportColumn& column, bool memoAsText, std::string& text, std::string& scratch);
// Each summed column's total with two decimals, on the current row.
void WriteGridTotals(TGridRows& rows, const std::vector<TQmReportColumn*>& columns);
// The unnumbered yellow total row, then 7 pixels per character for every column.
void FinishGrid(TQmPrintGrid& grid, TGridRows& rows, const std::vector<TQmReportColumn*>& columns, bool anyTotal);

// The first group (in list order) whose key the current record changes, or the number of
// groups when none changes. Raises for a group without its key field.
std::size_t ChangedGroup(const std::vector<TQmReportGroup*>& groups);

// On a key change, closes the groups from the outermost changed one inward (unless this is
// the first record of the run) and opens them again, outermost first.
template <class Close, class Open>
void ChangeGroups(const std::vector<TQmReportGroup*>& groups, bool first, Close close, Open open)
{
    if (groups.empty())
        return;
    const std::size_t changed = ChangedGroup(groups);
    if (changed == groups.size())
        return;
    if (!first)
        close(changed);
    for (std::size_t k = changed; k < groups.size(); ++k) {
        TReportGroupAccess::Open(*groups[k]);
        open(*groups[k]);
    }
}

// Closes the groups from `from` to the last as the grid and the sheet lay them out: an
// empty row, then for every totalling group, innermost first, a row with its total and the
// running column totals, and an empty row. A group total never hides a number: when the
// first column has a total of its own (`firstSums`), the group's goes on a row of its own
// before the running totals.
template <class Row, class GroupTotal, class ColumnTotals>
void CloseGroupRows(const std::vector<TQmReportGroup*>& groups, std::size_t from, bool firstSums, Row row,
    GroupTotal groupTotal, ColumnTotals columnTotals)
{
    row();
    for (std::size_t k = groups.size(); k-- > from;) {
        const TQmReportGroup& group = *groups[k];
        if (!group.Totaliza())
            continue;
        row();
        groupTotal(group.Total());
        if (firstSums)
            row();
        columnTotals();
        row();
    }
}

// Adds what a record's numeric fields bring to the totals of the groups with Totaliza.
// Texts, booleans, dates and memos add nothing, and a null adds 0: one text column must
// not make every totalling group fail the run.
void AddToGroups(const std::vector<TQmReportGroup*>& groups, const TField* field);

// Binds every column's and group's field by name in the (open) dataset.
void ResolveFields(
    const std::vector<TQmReportColumn*>& columns, const std::vector<TQmReportGroup*>& groups, const TDataSet& dataSet);

}  // namespace detail
