#pragma once

// The inside of TQmPrinter, shared by the component's sources: its fields, published and
// private, and the helpers of its printing paths. Other layers reach the component through
// its public members and through the interfaces the engine declares (TSpoolerInterface,
// TPrinterList, TEngineWindows_p.h), never through these fields.

#include "engine/QmPrint.h"

#include "engine/TSpoolerInterface_p.h"
#include "platform/text/CodePage.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TQmPrinter::Impl {
public:
    explicit Impl(TQmPrinter& printer);

    // The page written to, made the document's own first when a job still holds it.
    // Inline: every text item a document gets is written through it.
    TPage* CurrentPage()
    {
        if (FPages.empty())
            return nullptr;
        std::shared_ptr<TPage>& page = FPages[FPageIndex];
        // Only the main thread hands out new holds, so a page found unshared stays so; the
        // fence orders our writes after the reads of the job that let it go last.
        if (page.use_count() == 1) {
            std::atomic_thread_fence(std::memory_order_acquire);
            return page.get();
        }
        return OwnCurrentPage();
    }
    // CurrentPage of a page a queued job holds: the job prints it as it was when queued.
    TPage* OwnCurrentPage();
    void MeasurePrinter();
    void UpdateLinesPerPage();
    // Makes the installed printer called `Name` (letter case ignored) the current one.
    bool SelectPlatformPrinter(const std::string& Name);
    void PrintAllWindows();
    // One part of a long Windows-mode print: the first begins the platform's document, the
    // last ends it, each draws its pages after those of the part before.
    void PrintPartWindows(TPrintPart Part);
    // Drops a Windows-mode print whose last part never came.
    void AbortOpenPart();
    // Tells the host through OnPrinterError that a Windows-mode document failed.
    void RaisePrinterError();
    bool PrintPageWindows(int PageNo);
    // Hands `count` pages from `first` (0-based) to the spooler as one job named `title`.
    void QueueFast(std::string title, std::size_t first, std::size_t count, bool continues, bool continuedLater);
    void PrintAllFast();
    bool PrintPageFast(int PageNo);

    TQmPrinter& Q;  // the component this is the inside of

    // A Windows-mode print in parts has begun the platform's document and drawn pages on it.
    bool FWindowsPartOpen = false;
    bool FWindowsPartDrawn = false;

    // Published
    std::uint8_t FPageContinuousJump = 5;
    TPageSize FPageSize = pzLegal;
    std::uint8_t FPageLength = 0;
    TPrinterList* FPrinters = nullptr;
    std::string FPendingPrinterActive;  // read from a form before Printers could be applied
    TPrinterModel FFastPrinter = Epson_FX;
    TFastFont FFastFont;
    std::string FFastPort;
    TPrinterMode FMode = pmFast;
    std::uint8_t FColumnas = 80;
    std::string FCompanyData;
    TInitialZoom FZoom = zWidth;
    TQmPrinterPreview FPreview = ppGrid;
    std::string FTitle;
    int FCopies = 1;
    bool FTransliterate = true;
    TCodePage FFastCodePage = TCodePage::CP437;
    int FWinMarginTop = 0;
    int FWinMarginBottom = 0;
    std::string FWinFont = "Courier New";

    // Private state
    TForm* FOwnerForm = nullptr;
    std::uint8_t FLinesPerPage = 0;
    // Shared with the Fast jobs that print them; see CurrentPage.
    std::vector<std::shared_ptr<TPage>> FPages;
    TControlSequences FSequences;
    std::string FDeviceName;
    std::string FPortName;
    int FPrinterIndex = 0;
    TEvent<void(TComponent* Sender, bool& CanClose)> FSavedCloseQuery;
    std::unique_ptr<TSpoolerInterface> FSpooler;  // the Fast worker, its tray and the job results
    bool FCancelled = false;
    std::size_t FPageIndex = 0;  // full width: a byte would send page 257's writes to page 1
    int FPhysicalWidth = 0;
    int FPhysicalHeight = 0;
    double FPageWidthInches = 0;
    double FPageHeightInches = 0;
    int FOrientation = 0;  // 0 portrait, 1 landscape
    TQmProcedure FGenerateProc;
    TQmProcedure FExportProc;
    TQmBuildGridProcedure FBuildGridProc;
    // The operator chose to abort the printings when the owner form closed: destruction
    // cancels the jobs instead of waiting for them.
    bool FAbortOnDestroy = false;
};
