#include "reports/ReportPageSink_p.h"

#include "platform/text/DateTime_p.h"
#include "platform/text/FormatDateTime.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Utf8.h"

#include <algorithm>

namespace qmprint::detail {

TReportPageSink::TReportPageSink(TQmPrinter& printer, TReportLayout layout, std::uint8_t lines)
    : FPrinter(printer),
      FWindows(TReportPrintWindows::Of(printer)),
      FLayout(std::move(layout)),
      FLines(lines),
      FFooterLine(FLayout.FooterLine)
{
    // A footer below the page's last line would be cut off in Fast mode, where the page
    // ends there: it goes on the last line, and the records stop above it.
    const std::uint8_t pageLines = printer.LinesPerPage();
    if (!FLayout.Footer.empty() && pageLines > 1 && FFooterLine > pageLines) {
        FFooterLine = pageLines;
        FLines = std::min(FLines, static_cast<std::uint8_t>(pageLines - 1));
    }
}

void TReportPageSink::Begin(TReportWalk& walk)
{
    FWalk = &walk;
    std::uint8_t position = FLayout.LeftMargin;
    for (std::size_t k = 0; k < FWalk->ColumnCount(); ++k) {
        walk.SetPosition(k, position);
        position = static_cast<std::uint8_t>(position + FWalk->Column(k).Width + FLayout.Separation);
    }
    FPrinter.StartDoc();
    FLine = 1;
    FPage = 1;
    Header();
    --FLine;
}

void TReportPageSink::OpenGroup(const TReportGroupView& group)
{
    Advance(1);
    Write(FLayout.LeftMargin, *group.Title);
    Advance(1);
}

void TReportPageSink::CloseGroup(const TReportGroupView& group, double total, bool breakPage)
{
    if (group.Totals) {
        Advance(1);
        Write(FLayout.LeftMargin, FormatFloat(*group.TotalFormat, total));
        WriteColumnTotals();
        Advance(1);
    }
    if (breakPage)
        BreakPage(true);
}

void TReportPageSink::Cell(std::size_t k, TReportCell& cell)
{
    const TReportColumnView& column = *cell.Column;
    AlignText(cell.Text, column.Alignment, column.Width);
    // Cut as a view of the cell's text: the page keeps a copy of what it is given anyway.
    std::string_view text = cell.Text;
    if (text.size() > column.Width)
        text = text.substr(0, CharOffset(text, column.Width));
    Write(FWalk->Position(k), text);
}

void TReportPageSink::GrandTotal(bool complete)
{
    if (!complete || !FWalk->AnyTotal())
        return;
    const TReportPolicy& policy = FWalk->Policy();
    if (policy.GrandTotalInOneStep()) {
        Advance(static_cast<std::uint8_t>(policy.GrandTotalGap()));
    } else {
        Advance(static_cast<std::uint8_t>(policy.GrandTotalGap() - 1));
        Advance(1);
    }
    Write(FLayout.LeftMargin, "TOTAL GENERAL");
    WriteColumnTotals();
}

void TReportPageSink::Fail()
{
    if (FPrinter.PageCount() > 0)
        FPrinter.EndDoc();
}

void TReportPageSink::Advance(std::uint8_t n)
{
    FLine = static_cast<std::uint8_t>(FLine + n);
    if (FLine > FLines)
        BreakPage(true);
}

void TReportPageSink::BreakPage(bool newPage)
{
    if (!FLayout.Footer.empty()) {
        const std::uint8_t column = FLayout.FooterColumn != 0 ? FLayout.FooterColumn
                                                              : Centre(FLayout.Footer, FLayout.FooterRight);
        FPrinter.Write(column, FFooterLine, FLayout.Footer, FLayout.Font);
    }
    if (newPage) {
        ++FPage;
        Header();
    }
}

std::uint8_t TReportPageSink::Centre(const std::string& text, std::uint8_t right) const
{
    const int column = (static_cast<int>(right) - static_cast<int>(FLayout.LeftMargin)
                           - static_cast<int>(CharCount(text)))
        / 2;
    // A text wider than the margins starts at the left margin rather than at a column
    // that wrapped round the byte; one that just fits starts at 0, as centred.
    return column < 0 ? FLayout.LeftMargin : static_cast<std::uint8_t>(column);
}

void TReportPageSink::Header()
{
    const TReportLayout& l = FLayout;
    FWalk->Progress().SetStatus("Generating page " + std::to_string(FPage));
    // A slow printer holds the run back while the window before waits to print, but never
    // the operator's Cancel.
    if (FPage > 1
        && !(FWindows && FWindows->NextPage([&report = FWalk->Policy().Report] { return report.Cancelled(); })))
        FPrinter.NewPage();
    FPrinter.Write(l.LeftMargin, 1, FPrinter.CompanyData(), l.Font);
    if (l.NumberPages)
        FPrinter.Write(l.LeftMargin, 2, "Page " + FormatFloat("000", FPage), l.Font);
    if (l.DateTime)
        FPrinter.Write(static_cast<std::uint8_t>(l.HeaderRight - 16), 2, DateTimeStamp(), l.Font);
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
    for (std::size_t k = 0; k < FWalk->ColumnCount(); ++k) {
        FText = *FWalk->Column(k).Title;
        TruncateChars(FText, static_cast<std::uint8_t>(FWalk->Column(k).Width + l.Separation - 1));
        FPrinter.Write(FWalk->Position(k), FLine, FText, l.Font);
    }
    FLine = static_cast<std::uint8_t>(FLine + 2);
}

const std::string& TReportPageSink::DateTimeStamp()
{
    // Formatted again only when the minute it shows has passed: pages come far faster.
    const TDateTime now = Now();
    const TTimeStamp stamp = DateTimeToTimeStamp(now);
    const std::int64_t minute = stamp.Days * 1440 + stamp.Milliseconds / 60000;
    if (FStampMinute != minute || FStamp.empty()) {
        FStamp = FormatDateTime("mm/dd/yy - hh:mm", now);
        FStampMinute = minute;
    }
    return FStamp;
}

void TReportPageSink::WriteColumnTotals()
{
    for (std::size_t k = 0; k < FWalk->ColumnCount(); ++k)
        if (FWalk->Column(k).Sum) {
            FWalk->Policy().TotalText(k, FWalk->Column(k), FWalk->Total(k), FText);
            Write(FWalk->Position(k), FText);
        }
}

void GeneratePages(TReportPolicy& policy, TQmPrinter& printer, TReportLayout layout, std::uint8_t lines)
{
    TReportPageSink pages(printer, std::move(layout), lines);
    TReportWalk(policy, pages).Run();
}

}  // namespace qmprint::detail
