// The columnar report's runs: policies over the reports' walk into its pages, its grid and
// its sheet.
#include "columnar/TQmColumnarReport.h"

#include "columnar/ColumnarGridSink_p.h"
#include "columnar/ColumnarPolicy_p.h"
#include "columnar/ColumnarText_p.h"

#include "platform/core/Exceptions.h"
#include "preview/QmPrintG.h"
#include "reports/ReportPageSink_p.h"
#include "reports/ReportSheetSink_p.h"

using qmprint::detail::TColumnarOutput;
using qmprint::detail::TColumnarPolicy;

void TQmColumnarReport::Execute()
{
    // Nothing is checked here: a null FPrinter is passed on as it is, and an empty column list as
    // false in the last member.
    RunExecute({FPrinter, FDefaultFont, FPrintMode, FTitle, FPreview, !FColumns.empty()});
}

void TQmColumnarReport::Generate()
{
    if (FColumns.empty())
        return;
    // Reset before the policy is built, so that a cancelled earlier run doesn't carry over into
    // this one.
    FCancelled = false;
    try {
        // This text doesn't reach the caller: the handler below replaces whatever is thrown in the
        // block, this error too, with the general message.
        if (!FPrinter)
            throw EPrinterError("The report has no Printer");
        TQmPrinter& printer = *FPrinter;
        const std::uint8_t limit = printer.LinesPerPage();
        const auto width = static_cast<std::uint8_t>(qmprint::detail::ColumnarPageWidth(FDefaultFont));
        qmprint::detail::TReportLayout layout;
        layout.LeftMargin = FLeftMargin;
        layout.HeaderRight = width;
        layout.FooterRight = width;
        layout.NumberPages = FPutPageNumbers;
        layout.DateTime = FPutDateTime;
        layout.Separation = FColumnSeparation;
        layout.Title = FTitle;
        layout.SubTitle = FSubTitle;
        layout.Footer = FFootPage;
        layout.TitleLine = FTitleLine;
        layout.SubTitleLine = FSubTitleLine;
        // The footer's line is counted from the bottom, and the records stop one line above it.
        layout.FooterLine = static_cast<std::uint8_t>(limit - FFootPageLine + 1);
        layout.Font = FDefaultFont;
        const auto lastLine = FFootPage.empty() ? limit : static_cast<std::uint8_t>(limit - FFootPageLine - 1);
        TColumnarPolicy policy(*this, TColumnarOutput::Pages);
        qmprint::detail::GeneratePages(policy, printer, std::move(layout), lastLine);
    } catch (...) {
        throw EPrinterError("The printing couldn't be generated.");
    }
}

void TQmColumnarReport::BuildGrid(TQmPrintGrid& Grid)
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    TColumnarPolicy policy(*this, TColumnarOutput::Grid);
    qmprint::detail::TColumnarGridSink sink(Grid, policy);
    qmprint::detail::TReportWalk walk(policy, sink);
    Grid.SetTitle(FTitle);
    Grid.SetEnabled(false);
    // A failure ends the walk but not the method: the sums, the row count and the enabled state
    // are still set below, so the grid isn't left disabled.
    try {
        walk.Run();
    } catch (...) {
    }
    // The sums are gathered in the sink and copied to the records afterwards; the second bound
    // covers a sink with fewer entries than there are groups.
    for (std::size_t g = 0; g < FGroups.size() && g < sink.Sums().size(); ++g)
        FGroups[g].Sums = sink.Sums()[g];
    Grid.SetRowCount(sink.RowCount());
    Grid.SetEnabled(true);
}

void TQmColumnarReport::ExportToExcel()
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    TColumnarPolicy policy(*this, TColumnarOutput::Sheet);
    // The printer is optional for a sheet: it only supplies the company data, and an empty string
    // takes its place.
    qmprint::detail::ExportReport(
        policy, {FPutDateTime, FPrinter ? FPrinter->CompanyData() : std::string(), FTitle, FSubTitle});
}
