/*
 * Records print jobs in memory instead of sending them to a printer. BeginDoc adds a document and
 * starts its first page, NewPage adds a canvas sized by the current metrics, Canvas gives the
 * newest page, and EndDoc or Abort closes the document but leaves it in the record. FOpen tells
 * whether the last recorded document is still being printed; without one, NewPage, EndDoc and
 * Canvas throw EPrinterError, while Abort does nothing.
 */
#include "support/TFakePrinterDevice.h"

#include "platform/core/Exceptions.h"

#include <utility>

TFakePrinterDevice::TFakePrinterDevice(std::string name, TPrinterMetrics portrait, std::string driver, std::string port)
    : FName(std::move(name)),
      FDriver(std::move(driver)),
      FPort(std::move(port)),
      FPortrait(portrait)
{
}

TPrinterMetrics TFakePrinterDevice::A4At600()
{
    TPrinterMetrics m;
    m.DpiX = m.DpiY = 600;
    m.PhysicalWidth = 4961;
    m.PhysicalHeight = 7016;
    m.OffsetX = m.OffsetY = 100;
    m.PageWidth = 4961 - 200;
    m.PageHeight = 7016 - 200;
    return m;
}

TPrinterMetrics TFakePrinterDevice::Metrics() const
{
    if (FOrientation == poPortrait)
        return FPortrait;
    TPrinterMetrics m = FPortrait;
    std::swap(m.DpiX, m.DpiY);
    std::swap(m.PhysicalWidth, m.PhysicalHeight);
    std::swap(m.OffsetX, m.OffsetY);
    std::swap(m.PageWidth, m.PageHeight);
    return m;
}

TFakePrintedDocument* TFakePrinterDevice::Open()
{
    return FOpen ? &FDocuments.back() : nullptr;
}

void TFakePrinterDevice::BeginDoc(const std::string& title, int copies)
{
    if (FFailBeginDoc)
        throw EPrinterError("The printer " + FName + " cannot start the document.");
    // A document still open is marked aborted first, because Open() reaches only the last one.
    Abort();
    TFakePrintedDocument& document = FDocuments.emplace_back();
    document.Title = title;
    document.Copies = copies;
    FOpen = true;
    try {
        // Page 1 is started like the others, so FailAtPage(1) makes BeginDoc throw and leaves an
        // aborted document without pages.
        NewPage();
    } catch (...) {
        Abort();
        throw;
    }
}

void TFakePrinterDevice::NewPage()
{
    TFakePrintedDocument* document = Open();
    if (!document)
        throw EPrinterError("Printer is not currently printing");
    // The size plus one is the page about to start: with two pages recorded, FailAtPage(3) throws
    // here and the document stays open.
    if (FFailAtPage > 0 && static_cast<int>(document->Pages.size()) + 1 == FFailAtPage)
        throw EPrinterError("The printer " + FName + " cannot start page " + std::to_string(FFailAtPage) + ".");
    auto page = std::make_unique<TRecordingCanvas>();
    const TPrinterMetrics m = Metrics();
    page->SetExtent(m.PageWidth, m.PageHeight);
    document->Pages.push_back(std::move(page));
}

void TFakePrinterDevice::EndDoc()
{
    TFakePrintedDocument* document = Open();
    if (!document)
        throw EPrinterError("Printer is not currently printing");
    if (FFailEndDoc) {
        Abort();
        throw EPrinterError("The printer " + FName + " cannot finish the document.");
    }
    document->Ended = true;
    FOpen = false;
}

void TFakePrinterDevice::Abort()
{
    if (TFakePrintedDocument* document = Open()) {
        document->Aborted = true;
        FOpen = false;
    }
}

TCanvas& TFakePrinterDevice::Canvas()
{
    TFakePrintedDocument* document = Open();
    if (!document || document->Pages.empty())
        throw EPrinterError("Printer is not currently printing");
    return *document->Pages.back();
}
