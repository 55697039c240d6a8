// Windows mode: measuring the platform printer, page pictures on the character grid, and
// printing them one picture per page.
#include "engine/QmPrint.h"

#include "engine/PageGeometry.h"
#include "engine/TEngineWindows_p.h"
#include "engine/TPagePainter.h"
#include "engine/TQmPrinter_p.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TMetafileCanvas.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"

#include <memory>

namespace {

// The page's picture stretched over `page` of the printer's current page. The printer's
// canvas draws the picture's text and lines straight onto the paper when it can, which
// saves recording every page and playing it back.
void PrintPagePicture(TQmPrinter& printer, int pageNo, const TRect& page)
{
    Printer().Canvas().StretchPaint(
        page, [&](TCanvas& canvas) { printer.BuildPage(pageNo, canvas, true, pmWindows, false); });
}

}  // namespace

void TQmPrinter::Impl::MeasurePrinter()
{
    TPrinter& printer = Printer();
    if (printer.Count() == 0)
        return;
    TPageMeasures measures;
    measures.Orientation = printer.Orientation();
    measures.PhysicalWidth = printer.GetDeviceCaps(PHYSICALWIDTH);
    measures.PhysicalHeight = printer.GetDeviceCaps(PHYSICALHEIGHT);
    measures.DpiX = printer.GetDeviceCaps(LOGPIXELSX);
    measures.DpiY = printer.GetDeviceCaps(LOGPIXELSY);
    Q.ApplyPageMeasures(measures, true);
    FLinesPerPage = static_cast<std::uint8_t>(SixthsOfInch(FPageHeightInches) - 4);
    std::string device, driver, port;
    printer.GetPrinter(device, driver, port);
    Q.SetPrinterDevice(device, port);
}

void TQmPrinter::ApplyPageMeasures(const TPageMeasures& Measures, bool Orientation)
{
    if (Orientation)
        d->FOrientation = Measures.Orientation;
    d->FPhysicalWidth = Measures.PhysicalWidth;
    d->FPhysicalHeight = Measures.PhysicalHeight;
    // A driver that reports no resolution leaves the page unmeasured rather than infinite.
    d->FPageWidthInches = Measures.WidthInches();
    d->FPageHeightInches = Measures.HeightInches();
}

void TQmPrinter::SetPrinterDevice(const std::string& DeviceName, const std::string& PortName)
{
    d->FDeviceName = DeviceName;
    d->FPortName = PortName;
}

bool TQmPrinter::Impl::SelectPlatformPrinter(const std::string& Name)
{
    TPrinter& printer = Printer();
    const int index = printer.IndexOf(Name);
    if (index < 0 || printer.Printing())
        return false;
    printer.SetPrinterIndex(index);
    return true;
}

void TQmPrinter::BuildPage(int PageNo, TMetafile& Metafile, bool ForPrinter, TPrinterMode PageMode, bool ShowProgress)
{
    TMetafileCanvas canvas(Metafile);
    BuildPage(PageNo, canvas, ForPrinter, PageMode, ShowProgress);
}

void TQmPrinter::BuildPage(int PageNo, TCanvas& Canvas, bool ForPrinter, TPrinterMode PageMode, bool ShowProgress)
{
    if (!HasPage(PageNo))
        throw EPrinterError("The page " + std::to_string(PageNo) + " does not exist; the document has "
            + std::to_string(d->FPages.size()) + " page(s).");
    const bool screen = !ForPrinter;
    std::unique_ptr<TRenderWait> wait;
    if (screen && ShowProgress) {
        wait = ShowRenderWait(*this);
        d->FCancelled = false;
    }
    TPageFormat format;
    format.FastFont = d->FFastFont;
    format.PageHeightInches = d->FPageHeightInches;
    format.LinesPerPage = d->FLinesPerPage;
    format.MarginTop = d->FWinMarginTop;
    format.MarginBottom = d->FWinMarginBottom;
    format.FontName = d->FWinFont;
    format.Mode = PageMode;
    format.Screen = screen;
    if (screen) {
        // The unprintable border of the paper in picture units.
        const TPrinter& printer = Printer();
        const int dpiX = printer.GetDeviceCaps(LOGPIXELSX);
        const int dpiY = printer.GetDeviceCaps(LOGPIXELSY);
        if (dpiX > 0)
            format.BorderX = RoundHalfEven(
                static_cast<double>(printer.GetDeviceCaps(PHYSICALOFFSETX)) / dpiX * PictureUnitsPerInch);
        if (dpiY > 0)
            format.BorderY = RoundHalfEven(
                static_cast<double>(printer.GetDeviceCaps(PHYSICALOFFSETY)) / dpiY * PictureUnitsPerInch);
    }
    // Only the preview can be cancelled; printing always draws the whole page.
    PaintPage(d->FPages[static_cast<std::size_t>(PageNo - 1)], format, Canvas, [&] { return screen && d->FCancelled; });
}

int TQmPrinter::GetPrintingWidth() const
{
    return Printer().PageWidth();
}

int TQmPrinter::GetPrintingHeight() const
{
    return Printer().PageHeight();
}

void TQmPrinter::Impl::PrintAllWindows()
{
    // Without a page there is nothing to print, and an empty document would still cost the
    // operator a blank sheet or an empty file.
    if (FPages.empty())
        return;
    TPrinter& printer = Printer();
    printer.SetTitle(FTitle);
    printer.SetCopies(FCopies);
    printer.BeginDoc();
    try {
        const TRect page{0, 0, printer.PageWidth(), printer.PageHeight()};
        // Collated, as a printer makes its copies.
        const int copies = printer.DrawnCopies();
        for (int copy = 0; copy < copies; ++copy)
            for (std::size_t i = 0; i < FPages.size(); ++i) {
                if (copy > 0 || i > 0)
                    printer.NewPage();
                PrintPagePicture(Q, static_cast<int>(i + 1), page);
            }
        printer.EndDoc();
    } catch (...) {
        // Half a document must not reach the paper.
        printer.Abort();
        RaisePrinterError();
        throw;
    }
}

void TQmPrinter::Impl::PrintPartWindows(TPrintPart Part)
{
    TPrinter& printer = Printer();
    const bool first = !FWindowsPartOpen;
    const bool last = Part == TPrintPart::Last || Part == TPrintPart::Whole;
    try {
        if (first) {
            printer.SetTitle(FTitle);
            // Copies the printer does not make itself would have to hold every page of the
            // print to come out collated: a print in parts is one copy.
            printer.SetCopies(1);
            printer.BeginDoc();
            FWindowsPartOpen = true;
            FWindowsPartDrawn = false;
        }
        const TRect page{0, 0, printer.PageWidth(), printer.PageHeight()};
        for (std::size_t i = 0; i < FPages.size(); ++i) {
            if (FWindowsPartDrawn)
                printer.NewPage();
            PrintPagePicture(Q, static_cast<int>(i + 1), page);
            FWindowsPartDrawn = true;
        }
        if (last) {
            FWindowsPartOpen = false;
            // A print whose parts held no page costs no blank sheet.
            if (FWindowsPartDrawn)
                printer.EndDoc();
            else
                printer.Abort();
        }
    } catch (...) {
        // Half a document must not reach the paper.
        FWindowsPartOpen = false;
        printer.Abort();
        RaisePrinterError();
        throw;
    }
}

void TQmPrinter::Impl::AbortOpenPart()
{
    if (!FWindowsPartOpen)
        return;
    FWindowsPartOpen = false;
    try {
        Printer().Abort();
    } catch (...) {
    }
}

void TQmPrinter::Impl::RaisePrinterError()
{
    if (!Q.OnPrinterError)
        return;
    // The failure itself is what the caller must learn; a failing handler must not hide it.
    try {
        Q.OnPrinterError(&Q);
    } catch (...) {
    }
}

bool TQmPrinter::Impl::PrintPageWindows(int PageNo)
{
    TPrinter& printer = Printer();
    try {
        // A page that does not exist fails before any document is begun.
        if (!Q.HasPage(PageNo))
            return false;
        printer.SetTitle(FTitle + " (" + "Page Nº" + " " + std::to_string(PageNo) + ")");
        printer.SetCopies(FCopies);
        printer.BeginDoc();
    } catch (const std::exception&) {
        return false;
    }
    try {
        const int copies = printer.DrawnCopies();
        for (int copy = 0; copy < copies; ++copy) {
            if (copy > 0)
                printer.NewPage();
            PrintPagePicture(Q, PageNo, {0, 0, printer.PageWidth(), printer.PageHeight()});
        }
        printer.EndDoc();
    } catch (const std::exception&) {
        printer.Abort();
        RaisePrinterError();
    }
    return true;
}

void TQmPrinter::SetPdfFile(const std::string& FileName)
{
    TPrinter& printer = Printer();
    for (int i = 0; i < printer.Count(); ++i) {
        auto* pdf = dynamic_cast<TPdfPrinterDevice*>(&printer.Device(i));
        if (!pdf)
            continue;
        if (printer.PrinterIndex() != i)
            printer.SetPrinterIndex(i);
        d->MeasurePrinter();
        pdf->SetNextOutputFile(FileName);
        return;
    }
    throw EPrinterError("There is no PDF printer installed.");
}

std::string TQmPrinter::LastPdfFile() const
{
    const TPrinter& printer = Printer();
    for (int i = 0; i < printer.Count(); ++i)
        if (const auto* pdf = dynamic_cast<const TPdfPrinterDevice*>(&printer.Device(i)))
            return pdf->LastOutputFile();
    return {};
}

void TQmPrinter::BtnCancelarClick(TComponent*)
{
    d->FCancelled = true;
}
