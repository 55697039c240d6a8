#include "platform/print/TCupsPrinterDevice.h"

#include "platform/core/Exceptions.h"
#include "platform/graphics/TQtCanvas.h"
#include "platform/print/PagePixels_p.h"

#include <QPrinter>

#include <cups/cups.h>

namespace {

// libcups waits for an unreachable server for as long as its own time-out; listing the
// printers must not, since every TQmPrinter measures the current printer when it is made.
bool ServerReachable()
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 500, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

} // namespace

TCupsPrinterDevice::TCupsPrinterDevice(const QPrinterInfo& info) : FInfo(info)
{
}

TCupsPrinterDevice::~TCupsPrinterDevice()
{
    Abort();
}

std::vector<std::unique_ptr<TCupsPrinterDevice>> TCupsPrinterDevice::InstalledQueues()
{
    std::vector<std::unique_ptr<TCupsPrinterDevice>> queues;
    if (!ServerReachable())
        return queues;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        queues.push_back(std::make_unique<TCupsPrinterDevice>(info));
    return queues;
}

QPrinter& TCupsPrinterDevice::Settings() const
{
    if (!FPrinter) {
        FPrinter = std::make_unique<QPrinter>(FInfo, QPrinter::HighResolution);
        FPrinter->setFullPage(false);
    }
    return *FPrinter;
}

std::string TCupsPrinterDevice::Name() const
{
    return FInfo.printerName().toStdString();
}

std::string TCupsPrinterDevice::DriverName() const
{
    return FInfo.makeAndModel().toStdString();
}

std::string TCupsPrinterDevice::PortName() const
{
    return FInfo.printerName().toStdString();
}

TPrinterOrientation TCupsPrinterDevice::Orientation() const
{
    return Settings().pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TCupsPrinterDevice::SetOrientation(TPrinterOrientation value)
{
    Settings().setPageOrientation(value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

TPrinterMetrics TCupsPrinterDevice::Metrics() const
{
    const QPrinter& printer = Settings();
    const int resolution = printer.resolution();
    const TPagePixels page = PagePixels(printer.pageLayout(), resolution);
    const QRect& paint = page.Printable;
    TPrinterMetrics m;
    m.DpiX = resolution;
    m.DpiY = resolution;
    m.PhysicalWidth = page.Paper.width();
    m.PhysicalHeight = page.Paper.height();
    m.OffsetX = paint.left();
    m.OffsetY = paint.top();
    m.PageWidth = paint.width();
    m.PageHeight = paint.height();
    return m;
}

void TCupsPrinterDevice::BeginDoc(const std::string& title, int copies)
{
    QPrinter& printer = Settings();
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setDocName(QString::fromStdString(title));
    printer.setCopyCount(copies);
    if (!FPainter.begin(&printer))
        throw EPrinterError("The printer " + Name() + " cannot start the document.");
    FCanvas = std::make_unique<TQtCanvas>(FPainter);
}

void TCupsPrinterDevice::NewPage()
{
    if (!Settings().newPage())
        throw EPrinterError("The printer " + Name() + " cannot start a new page.");
}

void TCupsPrinterDevice::EndDoc()
{
    FCanvas.reset();
    if (FPainter.isActive() && !FPainter.end())
        throw EPrinterError("The printer " + Name() + " cannot finish the document.");
}

void TCupsPrinterDevice::Abort()
{
    if (!FPainter.isActive())
        return;
    FCanvas.reset();
    FPrinter->abort();
    FPainter.end();
}

TCanvas& TCupsPrinterDevice::Canvas()
{
    if (!FCanvas)
        throw EPrinterError("Printer is not currently printing");
    return *FCanvas;
}

void TCupsPrinterDevice::ToQPrinter(QPrinter& printer) const
{
    printer.setPrinterName(FInfo.printerName());
    printer.setPageLayout(Settings().pageLayout());
}

void TCupsPrinterDevice::FromQPrinter(const QPrinter& printer)
{
    Settings().setPageLayout(printer.pageLayout());
}
