// The component's plain properties and the state it shares with the windows, the spooler
// and the reports: each one a field of its inside.
#include "engine/QmPrint.h"

#include "engine/TQmPrinter_p.h"
// Gives access to the fields of Impl; the setters here store their value without checking it or
// recomputing anything. A stored setting takes effect when a job is queued or a page picture is
// built, because those paths read the fields at that moment. Access to pages goes through the
// shared page list, by index from 0 or, in HasPage, by number from 1.
std::uint8_t TQmPrinter::GetPaginas() const
{
    // Keeps the low eight bits: 300 pages read as 44. PageCount returns the full number.
    return static_cast<std::uint8_t>(d->FPages.size());
}

std::size_t TQmPrinter::PageCount() const
{
    return d->FPages.size();
}

const TPage& TQmPrinter::Page(std::size_t index) const
{
    // An index past the end throws std::out_of_range. The reference does not keep the page alive;
    // SharedPage does.
    return *d->FPages.at(index);
}

std::shared_ptr<const TPage> TQmPrinter::SharedPage(std::size_t index) const
{
    // The returned pointer counts as a hold, so while it lives CurrentPage goes through
    // OwnCurrentPage before writing to this page. Take holds on the main thread only, since
    // CurrentPage relies on an unshared page staying unshared.
    return d->FPages.at(index);
}

bool TQmPrinter::HasPage(int PageNo) const
{
    // The lower bound matters for 0, which would pass the second test and make the callers' PageNo
    // - 1 negative. With three pages, 1 to 3 pass; an empty document has none.
    return PageNo >= 1 && static_cast<std::size_t>(PageNo) <= d->FPages.size();
}

std::size_t TQmPrinter::PageIndex() const
{
    return d->FPageIndex;
}

TPrinterModel TQmPrinter::FastPrinter() const
{
    return d->FFastPrinter;
}

const std::string& TQmPrinter::FastPort() const
{
    return d->FFastPort;
}

const TControlSequences& TQmPrinter::Sequences() const
{
    return d->FSequences;
}

std::uint8_t TQmPrinter::PageContinuousJump() const
{
    return d->FPageContinuousJump;
}

void TQmPrinter::SetPageContinuousJump(std::uint8_t v)
{
    d->FPageContinuousJump = v;
}

TPageSize TQmPrinter::PageSize() const
{
    return d->FPageSize;
}

std::uint8_t TQmPrinter::PageLength() const
{
    return d->FPageLength;
}

TPrinterList* TQmPrinter::Printers() const
{
    return d->FPrinters;
}

int TQmPrinter::PrinterIndex() const
{
    // Returned as stored, even if the list has since shrunk; GetPrinterActive falls back to entry
    // 0 in that case.
    return d->FPrinterIndex;
}

TFastFont TQmPrinter::FastFont() const
{
    return d->FFastFont;
}

void TQmPrinter::SetFastFont(TFastFont v)
{
    d->FFastFont = v;
}

TPrinterMode TQmPrinter::Mode() const
{
    return d->FMode;
}

std::uint8_t TQmPrinter::Columnas() const
{
    return d->FColumnas;
}

const std::string& TQmPrinter::CompanyData() const
{
    return d->FCompanyData;
}

void TQmPrinter::SetCompanyData(const std::string& v)
{
    d->FCompanyData = v;
}

TInitialZoom TQmPrinter::Zoom() const
{
    return d->FZoom;
}

void TQmPrinter::SetZoom(TInitialZoom v)
{
    d->FZoom = v;
}

TQmPrinterPreview TQmPrinter::Preview() const
{
    return d->FPreview;
}

void TQmPrinter::SetPreview(TQmPrinterPreview v)
{
    d->FPreview = v;
}

const std::string& TQmPrinter::Title() const
{
    return d->FTitle;
}

void TQmPrinter::SetTitle(const std::string& v)
{
    d->FTitle = v;
}

int TQmPrinter::Copies() const
{
    return d->FCopies;
}

void TQmPrinter::SetCopies(int v)
{
    // A Windows-mode print in parts ignores this and makes one copy.
    d->FCopies = v;
}

bool TQmPrinter::Transliterate() const
{
    return d->FTransliterate;
}

void TQmPrinter::SetTransliterate(bool v)
{
    d->FTransliterate = v;
}

TCodePage TQmPrinter::FastCodePage() const
{
    return d->FFastCodePage;
}

void TQmPrinter::SetFastCodePage(TCodePage v)
{
    d->FFastCodePage = v;
}

int TQmPrinter::WinMarginTop() const
{
    return d->FWinMarginTop;
}

void TQmPrinter::SetWinMarginTop(int v)
{
    d->FWinMarginTop = v;
}

int TQmPrinter::WinMarginBottom() const
{
    return d->FWinMarginBottom;
}

void TQmPrinter::SetWinMarginBottom(int v)
{
    d->FWinMarginBottom = v;
}

const std::string& TQmPrinter::WinFont() const
{
    return d->FWinFont;
}

void TQmPrinter::SetWinFont(const std::string& v)
{
    d->FWinFont = v;
}

std::uint8_t TQmPrinter::LinesPerPage() const
{
    return d->FLinesPerPage;
}

void TQmPrinter::SetLinesPerPage(std::uint8_t v)
{
    // Holds until the page size, page length or mode changes or the printer is measured, each of
    // which computes the count anew.
    d->FLinesPerPage = v;
}

bool TQmPrinter::Cancelled() const
{
    // Set by BtnCancelarClick and cleared when BuildPage starts a screen picture with progress
    // shown, so it can still be true from an earlier preview.
    return d->FCancelled;
}

TForm* TQmPrinter::OwnerForm() const
{
    return d->FOwnerForm;
}

const std::string& TQmPrinter::DeviceName() const
{
    return d->FDeviceName;
}

const std::string& TQmPrinter::PortName() const
{
    return d->FPortName;
}

double TQmPrinter::PageWidthInches() const
{
    return d->FPageWidthInches;
}

double TQmPrinter::PageHeightInches() const
{
    return d->FPageHeightInches;
}

int TQmPrinter::PhysicalWidth() const
{
    return d->FPhysicalWidth;
}

int TQmPrinter::PhysicalHeight() const
{
    return d->FPhysicalHeight;
}

const TQmProcedure& TQmPrinter::GenerateProc() const
{
    return d->FGenerateProc;
}

void TQmPrinter::SetGenerateProc(TQmProcedure p)
{
    d->FGenerateProc = std::move(p);
}

const TQmProcedure& TQmPrinter::ExportProc() const
{
    return d->FExportProc;
}

void TQmPrinter::SetExportProc(TQmProcedure p)
{
    d->FExportProc = std::move(p);
}

const TQmBuildGridProcedure& TQmPrinter::BuildGridProc() const
{
    return d->FBuildGridProc;
}

void TQmPrinter::SetBuildGridProc(TQmBuildGridProcedure p)
{
    // With an empty procedure, Print answers ppGrid with the ordinary preview.
    d->FBuildGridProc = std::move(p);
}
