#pragma once

// One walk over a report's records for every output. The walk owns what a run keeps while
// it goes (the progress window and Cancel, the dataset saved and put back, the fields bound
// by name, the group keys, the column and group totals, the end test); a report kind is a
// policy that says which dataset, when it ends and how a cell reads; an output is a sink
// that the walk tells what happens (titles, a group opening, a record's cells, a group
// closing, the grand total, the end). A new output is one sink; a new report kind is one
// policy.

#include "reports/ReportCellText_p.h"
#include "reports/ReportProgress_p.h"
#include "reports/ReportViews_p.h"
#include "reports/TQmBaseReport.h"

#include <QVariant>

#include <cstdint>
#include <string>
#include <vector>

class TDataSet;
class TField;

namespace qmprint::detail {

class TReportWalk;

// What a report kind tells the walk.
class TReportPolicy {
public:
    explicit TReportPolicy(TQmBaseReport& report) : Report(report) {}
    virtual ~TReportPolicy() = default;
    TReportPolicy(const TReportPolicy&) = delete;
    TReportPolicy& operator=(const TReportPolicy&) = delete;

    // The dataset walked; may be null (a table report then ends through its own test).
    virtual TDataSet* DataSet() const = 0;
    // Imposes the run's settings on the (not null) dataset and puts it on its first record;
    // Restore puts back what Prepare changed, once; `quietly` swallows failures.
    virtual void Prepare() = 0;
    virtual void Restore(bool quietly) = 0;
    // Asked before the first record and after each one.
    virtual bool AtEnd() const = 0;
    // The columns and groups, in list order. Bind finds their fields by name in the (open)
    // dataset, raising for a name it lacks, before the walk reads the views.
    virtual std::size_t ColumnCount() const = 0;
    virtual std::size_t GroupCount() const { return 0; }
    virtual void Bind(const TDataSet& dataSet) = 0;
    virtual TReportColumnView Column(std::size_t k) const = 0;
    virtual TReportGroupView Group(std::size_t) const { return {}; }
    // The run's state once it is over, for the kind's columns and groups to keep.
    virtual void KeepColumn(std::size_t k, double total, const std::uint8_t* position, bool hasDecimals) = 0;
    virtual void KeepGroup(std::size_t, double) {}
    // Whether a memo prints its whole text on one line rather than its display text.
    virtual bool MemoAsText() const { return false; }
    // Whether a summed column without a field adds the number its printed text reads as.
    virtual bool TotalsPrintedTexts() const { return false; }
    // Whether the pages' grand total follows the records also when the run was cancelled.
    virtual bool TotalAfterCancel() const { return false; }
    // Empty rows or lines between the last record (or group total) and the grand total.
    virtual int GrandTotalGap() const { return 3; }
    // The text of column k's cell for the current record, before the host's OnGetText; the
    // default is the field's display text (see MemoAsText).
    virtual void CellText(std::size_t k, const TReportColumnView& column, std::string& out) const;
    // What column k's cell adds to its total: with a field its value; without one, where
    // `texts` (the output prints the cell's text) and TotalsPrintedTexts, the number the
    // shown text reads as. Returns whether it adds anything.
    virtual bool CellValue(
        std::size_t k, const TReportColumnView& column, const std::string& shown, bool texts, double& value) const;
    // A kind's own text of a cell that the host's OnGetText left as the field's display text
    // (the columnar report's texts by data type), for every output alike. Returns whether
    // it shows a fractional value. The default leaves the text.
    virtual bool FieldText(std::size_t k, const TReportColumnView& column, std::string& text) const;
    // The text of column k's total on the pages, aligned and never cut; the default is
    // ColumnTotalText.
    virtual void TotalText(std::size_t k, const TReportColumnView& column, double total, std::string& out) const;
    // Whether the pages' grand total goes down its gap in one step, so that a page break
    // lands it on the first record line of the next page, rather than line by line.
    virtual bool GrandTotalInOneStep() const { return false; }
    // Whether the progress window shows a bar of the records walked (the run counts the
    // dataset's records first, when the window shows).
    virtual bool ProgressBar() const { return false; }
    // Whether CellText and FieldText are this class's own: a cell's text is then its field's
    // display text, which a sink that types its cells alone need not have made.
    virtual bool PlainCellTexts() const { return false; }

    TQmBaseReport& Report;
};

// A record's cell as the walk hands it to a sink.
struct TReportCell {
    const TReportColumnView* Column = nullptr;
    const TField* Field = nullptr;
    // The text after the host's OnGetText; a sink may change it in place (the pages align
    // it), and the walk then reads a fieldless column's total from it.
    std::string Text;
    // Whether OnGetText gave a text other than the field's: the grid and the sheet then
    // show the host's text rather than a cell typed by the field.
    bool ChangedByHost = false;
    // Whether the grid and the sheet type the cell by its field; otherwise they show Text,
    // as the page does (a field's null, a memo on one line, a host's text).
    bool Typed = false;
};

// An output of the walk. The calls come in this order: Setup, Begin; with records to walk, Titles,
// then per record its group changes (CloseGroups, OpenGroup), StartRecord and Cell per
// column; at the end CloseGroups for the groups still open, GrandTotal and Finish.
class TReportSink {
public:
    virtual ~TReportSink() = default;
    // The progress window's caption.
    virtual const char* Caption() const = 0;
    // Whether the output is made without a dataset (the pages of a table report ended by
    // the host) or is left with its columns only.
    virtual bool WalksWithoutDataSet() const { return false; }
    // Whether a fieldless summed column totals its texts here (the policy's rule applies).
    virtual bool TotalsTexts() const { return false; }
    // Whether a typed cell shows what its field holds without its text: the walk then
    // leaves a plain cell's text empty rather than format it for nothing.
    virtual bool TypesCellsAlone() const { return false; }
    // Whether the output reads a cell's Typed at all (the pages print texts only): without
    // it, the walk does not ask a field whether it holds null where the text tells.
    virtual bool ReadsTyped() const { return true; }
    // Before the dataset is prepared, with the columns as they stand: what the output shows
    // even when preparing fails.
    virtual void Setup(TReportWalk&) {}
    // After the fields are bound and the totals reset: the output's columns.
    virtual void Begin(TReportWalk& walk) = 0;
    virtual void Titles() {}
    virtual void OpenGroup(const TReportGroupView& group) = 0;
    // Before the totals of the groups closing at a key change or at the end.
    virtual void StartGroupTotals() = 0;
    // A closing group, innermost first: its total (when it totals) and, with `breakPage`,
    // the page break it asks for.
    virtual void CloseGroup(const TReportGroupView& group, double total, bool breakPage) = 0;
    virtual void StartRecord() = 0;
    virtual void Cell(std::size_t k, TReportCell& cell) = 0;
    // `complete`: the data ended (or the policy totals also after a cancel).
    virtual void GrandTotal(bool complete) = 0;
    virtual void Finish() {}
    // A run that failed, after the dataset was put back.
    virtual void Fail() {}
};

// One run of a policy into a sink. Holds every column's and group's run state, handed to
// the policy once the run is over (the columns and groups keep their last values).
class TReportWalk {
public:
    TReportWalk(TReportPolicy& policy, TReportSink& sink);

    // Walks the records into the sink. A failure puts the dataset back quietly, lets the
    // sink close its output and raises again.
    void Run();

    const TReportPolicy& Policy() const { return FPolicy; }
    std::size_t ColumnCount() const { return FViews.size(); }
    // Column k as the policy shows it, its field bound.
    const TReportColumnView& Column(std::size_t k) const { return FViews[k]; }
    TReportProgress& Progress() { return FProgress; }
    bool AnyTotal() const { return FAnyTotal; }
    double Total(std::size_t k) const { return FColumns[k].Total; }
    std::uint8_t Position(std::size_t k) const { return FColumns[k].Position; }
    void SetPosition(std::size_t k, std::uint8_t position);
    bool HasDecimals(std::size_t k) const { return FColumns[k].HasDecimals; }
    // A fractional value of column k went to a grid or sheet.
    void NoteDecimals(std::size_t k) { FColumns[k].HasDecimals = true; }

private:
    struct TColumnRun {
        double Total = 0;
        std::uint8_t Position = 0;
        bool HasDecimals = false;
        // Read once a run, as the fields and the policy stand when it starts: a memo
        // printed on one line, and a number the groups read (and the totalling ones add).
        bool MemoLine = false;
        bool GroupValue = false;
    };
    struct TGroupRun {
        double Total = 0;
        QVariant LastKey;
        bool Open = false;
    };

    void Walk();
    // The columns and groups as the policy shows them now.
    void ReadViews();
    // The first group (in list order) whose key the current record changes, or the number
    // of groups when none changes. Raises for a group without its key field.
    std::size_t ChangedGroup();
    // Closes the groups from `from` to the last, innermost first. At the end of the data no
    // group follows the outermost one closed, so it asks for no page break.
    void CloseGroups(std::size_t from, bool atEnd);
    void Record();
    void Publish();

    TReportPolicy& FPolicy;
    TReportSink& FSink;
    TReportProgress FProgress;
    std::vector<TReportColumnView> FViews;
    std::vector<TReportGroupView> FGroupViews;
    std::vector<TColumnRun> FColumns;
    std::vector<TGroupRun> FGroups;
    bool FAnyTotal = false;
    // The sink types its cells by their fields and the policy's texts are plain ones: a cell
    // it can type needs no text made.
    bool FTextless = false;
    // The policy's and the sink's answers, asked once a run rather than once a cell.
    bool FPlainTexts = false;
    bool FMemoAsText = false;
    bool FTotalsTexts = false;
    bool FReadsTyped = true;
    // The records of the progress bar: walked so far (from 1) and in all (0: no bar).
    double FRecordCounter = 1;
    double FRecordCount = 0;
    bool FPositioned = false;
    bool FReset = false;  // the totals were reset: the run's state is the columns' now
    TReportCell FCell;    // reused for every cell
    std::string FHostText;
};

}  // namespace qmprint::detail
