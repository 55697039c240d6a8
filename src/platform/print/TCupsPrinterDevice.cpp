#include "platform/print/TCupsPrinterDevice.h"

#include "platform/core/Exceptions.h"
#include "platform/print/PagePixels_p.h"
#include "platform/print/PdfCanvas_p.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryFile>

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
    Abort();
    const QPrinter& printer = Settings();
    FSpool = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("qmprint-XXXXXX.pdf")));
    if (!FSpool->open()) {
        FSpool.reset();
        throw EPrinterError("The printer " + Name() + " cannot start the document.");
    }
    FTitle = title;
    FCopies = copies;
    // Drawn from the corner of the printable area, as the driver measures the page.
    const int resolution = printer.resolution();
    const QPoint origin = PagePixels(printer.pageLayout(), resolution).Printable.topLeft();
    FDocument = std::make_unique<TPdfDocument>(*FSpool, printer.pageLayout(), resolution, title, origin);
}

void TCupsPrinterDevice::NewPage()
{
    if (!FDocument)
        throw EPrinterError("Printer is not currently printing");
    FDocument->NewPage();
}

void TCupsPrinterDevice::EndDoc()
{
    if (!FDocument)
        return;
    const bool written = FDocument->Finish() && FSpool->flush();
    FDocument.reset();
    if (!written) {
        Abort();
        throw EPrinterError("The printer " + Name() + " cannot finish the document.");
    }
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("copies", std::to_string(FCopies > 0 ? FCopies : 1).c_str(), count, &options);
    const QByteArray media = Settings().pageLayout().pageSize().key().toUtf8();
    if (!media.isEmpty())
        count = cupsAddOption("media", media.constData(), count, &options);
    const QByteArray queue = FInfo.printerName().toUtf8();
    const QByteArray file = FSpool->fileName().toLocal8Bit();
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), file.constData(), FTitle.c_str(), count, options);
    cupsFreeOptions(count, options);
    FSpool.reset();  // the server has its own copy once the job is accepted
    if (job <= 0)
        throw EPrinterError("The printer " + Name() + " cannot finish the document: " + cupsLastErrorString());
}

void TCupsPrinterDevice::Abort()
{
    FDocument.reset();
    FSpool.reset();
}

TCanvas& TCupsPrinterDevice::Canvas()
{
    if (!FDocument)
        throw EPrinterError("Printer is not currently printing");
    return FDocument->Canvas();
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
