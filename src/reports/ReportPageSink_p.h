#pragma once

// The pages of a report in the printer: the page header (company, page number, date and
// time, title, subtitle, column titles), one line per record, group lines, the footer, and
// the page breaks past the last usable line.

#include "reports/ReportPrintWindows_p.h"
#include "reports/ReportWalk_p.h"

#include "engine/QmPrint.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qmprint::detail {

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

class TReportPageSink final : public TReportSink {
public:
    // `lines`: the last line of the records. A footer below the printer's last line is
    // written on that line, and the records then stop above it.
    TReportPageSink(TQmPrinter& printer, TReportLayout layout, std::uint8_t lines);

    const char* Caption() const override { return "Generating..."; }
    bool WalksWithoutDataSet() const override { return true; }
    bool TotalsTexts() const override { return true; }
    bool ReadsTyped() const override { return false; }
    // Lays the columns out from the left margin, starts the document and writes page 1's
    // header, with the current line one above the first record line, so that page 1's
    // records start where every later page's do.
    void Begin(TReportWalk& walk) override;
    void OpenGroup(const TReportGroupView& group) override;
    void StartGroupTotals() override { Advance(1); }
    void CloseGroup(const TReportGroupView& group, double total, bool breakPage) override;
    void StartRecord() override { Advance(1); }
    // Aligns the text in place, then prints it cut to the column's width.
    void Cell(std::size_t k, TReportCell& cell) override;
    void GrandTotal(bool complete) override;
    void Finish() override { BreakPage(false); }
    // Ends the document when it has pages, so that the printer holds none of the run.
    void Fail() override;

private:
    // Down n lines (modulo 256); past the last usable line the page breaks.
    void Advance(std::uint8_t n);
    // The footer; with newPage, the next page and its header.
    void BreakPage(bool newPage);
    void Write(std::uint8_t column, std::string_view text) { FPrinter.Write(column, FLine, text, FLayout.Font); }
    // On the current line, the total of every column with SumaColumna at its position.
    void WriteColumnTotals();
    void Header();
    // The date and time the header shows, "mm/dd/yy - hh:mm" of now.
    const std::string& DateTimeStamp();
    // The column of a centred text, or the left margin when it does not fit.
    std::uint8_t Centre(const std::string& text, std::uint8_t right) const;

    TQmPrinter& FPrinter;
    // Where the run prints as it goes, the windows its pages go out in; else null.
    TReportPrintWindows* const FWindows;
    const TReportLayout FLayout;
    TReportWalk* FWalk = nullptr;
    std::uint8_t FLines;       // the records' last line
    std::uint8_t FFooterLine;  // within the page
    std::uint8_t FLine = 1;
    int FPage = 1;
    std::string FText;   // reused for every total and header text
    std::string FStamp;  // DateTimeStamp's text, and the minute it shows
    std::int64_t FStampMinute = 0;
};

// Walks `policy` into the pages of `printer`; raises what the walk raised, after the
// document was ended.
void GeneratePages(TReportPolicy& policy, TQmPrinter& printer, TReportLayout layout, std::uint8_t lines);

}  // namespace qmprint::detail
