#include "engine/QmPrint.h"

#include "engine/TPrinterList.h"
#include "engine/TQmPrinter_p.h"
#include "engine/TSpoolerInterface_p.h"
#include "platform/components/TForm.h"

#include "platform/ui/Dialogs.h"

#include <atomic>
#include <optional>

const TClassInfo& TQmPrinter::StaticClass()
{
    static const TClassInfo info
        = TClassBuilder<TQmPrinter>("TQmPrinter", &TComponent::StaticClass())
              .Integer("PageContinuousJump", &TQmPrinter::PageContinuousJump, &TQmPrinter::SetPageContinuousJump, 5)
              .Enum<TPageSize>(
                  "PageSize", PageSizeNames(), &TQmPrinter::PageSize, &TQmPrinter::SetPageSize, std::nullopt)
              .Integer("PageLength", &TQmPrinter::PageLength, &TQmPrinter::SetPageLength, 0)
              .String("PrinterActive", &TQmPrinter::GetPrinterActive, &TQmPrinter::SetPrinterActive)
              .Reference<TPrinterList>("Printers", &TQmPrinter::Printers, &TQmPrinter::SetPrinters)
              .Enum<TPrinterModel>(
                  "FastPrinter", PrinterModelNames(), &TQmPrinter::FastPrinter, &TQmPrinter::SetModel, Epson_FX)
              .Set<TFastFont>("FastFont", FontTypeNames(), &TQmPrinter::FastFont, &TQmPrinter::SetFastFont, 0)
              .String("FastPort", &TQmPrinter::FastPort, &TQmPrinter::SetFastPuerto, std::string("LPT1"))
              .Enum<TPrinterMode>("Mode", {"pmFast", "pmWindows"}, &TQmPrinter::Mode, &TQmPrinter::SetMode, pmFast)
              .Integer("Columnas", &TQmPrinter::Columnas, nullptr, 80)
              .Integer("Paginas", &TQmPrinter::GetPaginas, nullptr, 0)
              .String("CompanyData", &TQmPrinter::CompanyData, &TQmPrinter::SetCompanyData)
              .Enum<TInitialZoom>(
                  "Zoom", {"zReal", "zWidth", "zHeight"}, &TQmPrinter::Zoom, &TQmPrinter::SetZoom, zWidth)
              .Enum<TQmPrinterPreview>(
                  "Preview", {"ppGrid", "ppYes", "ppNo"}, &TQmPrinter::Preview, &TQmPrinter::SetPreview, ppGrid)
              .String("Title", &TQmPrinter::Title, &TQmPrinter::SetTitle)
              .Integer("Copies", &TQmPrinter::Copies, &TQmPrinter::SetCopies, 1)
              .Event("OnPrinterError", &TQmPrinter::OnPrinterError)
              .Integer("PrintingWidth", &TQmPrinter::GetPrintingWidth, nullptr, std::nullopt)
              .Integer("PrintingHeight", &TQmPrinter::GetPrintingHeight, nullptr, std::nullopt)
              .Bool("Transliterate", &TQmPrinter::Transliterate, &TQmPrinter::SetTransliterate, true)
              .Integer("WinMarginTop", &TQmPrinter::WinMarginTop, &TQmPrinter::SetWinMarginTop, 0)
              .Integer("WinMarginBottom", &TQmPrinter::WinMarginBottom, &TQmPrinter::SetWinMarginBottom, 0)
              .String("WinFont", &TQmPrinter::WinFont, &TQmPrinter::SetWinFont, std::string("Courier New"))
              .Placeholder("About", "TQmAboutBoxProperty")
              .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TQmPrinter::StaticClass()), true);
}

TQmPrinter::Impl::Impl(TQmPrinter& printer) : Q(printer), FSpooler(CreateSpooler(printer)) {}

TQmPrinter::TQmPrinter(TComponent* AOwner) : TComponent(AOwner), d(std::make_unique<Impl>(*this))
{
    // Warn about unfinished Fast jobs when the owner form closes, and keep the form's own
    // handler working after ours.
    if (auto* form = dynamic_cast<TForm*>(AOwner); form && !IsDesigning()) {
        d->FOwnerForm = form;
        d->FSavedCloseQuery = form->OnCloseQuery;
        // The form keeps the name of its own handler, so writing the form still names it.
        form->OnCloseQuery.Assign([this](TComponent* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); },
            d->FSavedCloseQuery.MethodName());
    }
    SetModel(Epson_FX);
    SetFastPuerto("LPT1");
    d->MeasurePrinter();
    d->UpdateLinesPerPage();
}

TQmPrinter::~TQmPrinter()
{
    // Jobs handed to the spooler are printed before the printer goes, so that a host that
    // prints and leaves main loses nothing; unless the operator asked to abort them.
    if (!d->FAbortOnDestroy)
        WaitForPrinting();
    StopSpooler();
    d->AbortOpenPart();
    Clear();
    if (d->FOwnerForm && !IsDesigning())
        d->FOwnerForm->OnCloseQuery = d->FSavedCloseQuery;
    SetPrinters(nullptr);
}

void TQmPrinter::Loaded()
{
    TComponent::Loaded();
    // Stored margins take their whole lines off the page once, when the form is read.
    d->FLinesPerPage = static_cast<std::uint8_t>(d->FLinesPerPage - d->FWinMarginTop / 12 - d->FWinMarginBottom / 12);
    ApplyPendingPrinterActive();
}

void TQmPrinter::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component) {
        if (component == d->FPrinters)
            d->FPrinters = nullptr;
        if (component == d->FOwnerForm) {
            d->FOwnerForm = nullptr;
        }
    }
}

namespace {

// Whether `page` is held by the document alone, so that it may be changed in place. Only
// the main thread hands out new holds, so a page found unshared stays so; the fence orders
// our writes after the reads of the job that let it go last.
bool OwnedAlone(const std::shared_ptr<TPage>& page)
{
    if (page.use_count() != 1)
        return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

}  // namespace

TPage* TQmPrinter::Impl::OwnCurrentPage()
{
    std::shared_ptr<TPage>& page = FPages[FPageIndex];
    if (!OwnedAlone(page))
        page = std::make_shared<TPage>(page->Copy());
    return page.get();
}

void TQmPrinter::StartDoc()
{
    Clear();
    NewPage();
}

void TQmPrinter::EndDoc()
{
    Clear();
}

void TQmPrinter::NewPage()
{
    auto page = std::make_shared<TPage>();
    // Pages of one document tend to hold as many items as the one before: sizing the new
    // page like that saves the regrowth of its list on every page of a long report.
    if (!d->FPages.empty()) {
        page->Items.reserve(d->FPages.back()->Items.size());
        page->ReserveText(d->FPages.back()->TextBytes());
    }
    d->FPages.push_back(std::move(page));
    d->FPageIndex = d->FPages.size() - 1;
}

void TQmPrinter::Clear()
{
    // A handler run by the pending events may start, write or clear a document of this
    // printer. The pages go out of the store before any event runs, so that such a handler
    // finds it empty, the pages it makes are kept, and none of ours is freed under us.
    // Asking for the events costs as much as releasing a page of text, so after the first
    // time they are let in every few milliseconds.
    std::vector<std::shared_ptr<TPage>> released;
    released.swap(d->FPages);
    TEventPacer pacer;
    const auto events = [&pacer] { pacer.ProcessMessages(); };
    for (std::shared_ptr<TPage>& page : released) {
        events();
        // A page a job still prints is let go whole; that job frees it.
        if (!OwnedAlone(page)) {
            page.reset();
            continue;
        }
        std::vector<TWrite>().swap(page->Items);
        events();
        std::vector<THorizLine>().swap(page->HorizLines);
        events();
        std::vector<TVertLine>().swap(page->VertLines);
        events();
        std::vector<TMetafileItem>().swap(page->Metafiles);
        page.reset();
    }
}

void TQmPrinter::Write(std::uint8_t Col, std::uint8_t Line, std::string_view Text, TFastFont Font)
{
    if (TPage* page = d->CurrentPage())
        page->AddItem(Col, Line, Font, Text);
}

void TQmPrinter::WriteStd(std::uint8_t Col, std::uint8_t Line, std::string_view Text)
{
    Write(Col, Line, Text, d->FFastFont);
}

void TQmPrinter::HorizLine(std::uint8_t ColFrom, std::uint8_t ColTo, std::uint8_t Line, TLineType LineType)
{
    TPage* page = d->CurrentPage();
    if (!page)
        return;
    page->HorizLines.push_back({ColFrom, ColTo, Line, LineType});
    if (Line > page->LastLine)
        page->LastLine = Line;
}

void TQmPrinter::VerticalLine(std::uint8_t Col, std::uint8_t LineFrom, std::uint8_t LineTo, TLineType LineType)
{
    TPage* page = d->CurrentPage();
    if (!page)
        return;
    page->VertLines.push_back({Col, LineFrom, LineTo, LineType});
    // The last line given counts, even when the rule was written bottom-up.
    if (LineTo > page->LastLine)
        page->LastLine = LineTo;
}

void TQmPrinter::Box(std::uint8_t Col1, std::uint8_t Line1, std::uint8_t Col2, std::uint8_t Line2, TLineType LineType)
{
    TPage* page = d->CurrentPage();
    if (!page)
        return;
    page->VertLines.push_back({Col1, Line1, Line2, LineType});
    page->VertLines.push_back({Col2, Line1, Line2, LineType});
    page->HorizLines.push_back({Col1, Col2, Line1, LineType});
    page->HorizLines.push_back({Col1, Col2, Line2, LineType});
    if (Line2 > page->LastLine)
        page->LastLine = Line2;
}

void TQmPrinter::DrawMetafile(const TMetafile& Metafile, float X, float Y)
{
    TPage* page = d->CurrentPage();
    if (!page)
        return;
    page->Metafiles.push_back({X, Y, std::make_unique<TMetafile>(Metafile)});
}

void TQmPrinter::SetFastPuerto(const std::string& Value)
{
    if (Value != d->FFastPort)
        d->FFastPort = Value;
}

void TQmPrinter::PrintAll()
{
    if (d->FMode == pmWindows)
        d->PrintAllWindows();
    else
        d->PrintAllFast();
}

bool TQmPrinter::PrintPage(int PageNo)
{
    return d->FMode == pmWindows ? d->PrintPageWindows(PageNo) : d->PrintPageFast(PageNo);
}

void TQmPrinter::FormCloseQuery(TComponent* Sender, bool& CanClose)
{
    bool abort = false;
    if (CanClose && Printing()) {
        if (MessageDlg(
                "There are still job printings. Do you want to abort the printings?", mtConfirmation, {mbYes, mbNo})
            == mrNo)
            CanClose = false;
        else
            abort = true;
    }
    if (d->FSavedCloseQuery)
        d->FSavedCloseQuery(Sender, CanClose);
    // Only a form that really closes takes the jobs with it.
    if (abort && CanClose)
        d->FAbortOnDestroy = true;
}
