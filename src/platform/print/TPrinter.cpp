/*
 * Keeps an ordered list of printer devices with one current index, and forwards settings,
 * measurements and drawing to the device at that index. A document runs through BeginDoc, NewPage
 * as often as needed, then EndDoc or Abort; FPrinting marks that span and blocks a change of
 * printer or orientation during it. The process-wide instance sits in one static pointer, which
 * Printer() fills on first use and TPrinterScope swaps out and back.
 */
#include "platform/print/TPrinter.h"

#include "platform/core/Exceptions.h"
#include "platform/print/TCupsPrinterDevice.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/text/Utf8.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace {

// Returned by reference so that Printer() can fill the pointer in place and TPrinterScope can
// exchange it.
std::unique_ptr<TPrinter>& GlobalPrinter()
{
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

}  // namespace

TPrinter::TPrinter() = default;
TPrinter::~TPrinter()
{
    // A document still open is dropped while its device still exists: FDevices is destroyed only
    // after this body.
    Abort();
}

std::unique_ptr<TPrinter> TPrinter::CreateSystemPrinter()
{
    auto printer = std::make_unique<TPrinter>();
    int defaultIndex = -1;
    for (auto& device : TCupsPrinterDevice::InstalledQueues()) {
        // Count() before AddDevice is the index this queue is about to get. With queues A and B, B
        // being the default, that is 1 and the PDF printer lands at 2; without a default queue,
        // Count() - 1 selects that 2.
        if (device->IsDefault() && defaultIndex < 0)
            defaultIndex = printer->Count();
        printer->AddDevice(std::move(device));
    }
    printer->AddDevice(std::make_unique<TPdfPrinterDevice>());
    printer->FIndex = defaultIndex >= 0 ? defaultIndex : printer->Count() - 1;
    return printer;
}

TPrinterDevice& TPrinter::AddDevice(std::unique_ptr<TPrinterDevice> device)
{
    FDevices.push_back(std::move(device));
    // Devices are never removed, so FIndex is either -1 with an empty list or a valid position.
    if (FIndex < 0)
        FIndex = 0;
    return *FDevices.back();
}

std::vector<std::string> TPrinter::Printers() const
{
    std::vector<std::string> names;
    names.reserve(FDevices.size());
    for (const auto& device : FDevices)
        names.push_back(device->Name());
    return names;
}

void TPrinter::CheckNotPrinting() const
{
    if (FPrinting)
        throw EPrinterError("Printing in progress");
}

void TPrinter::SetPrinterIndex(int index)
{
    CheckNotPrinting();
    // With an empty list -1 stays as it is and fails the range test below.
    if (index == -1 && !FDevices.empty())
        index = 0;
    if (index < 0 || index >= Count())
        throw EPrinterError("Printer index out of range");
    FIndex = index;
}

int TPrinter::IndexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < FDevices.size(); ++i)
        if (SameText(FDevices[i]->Name(), name))
            return static_cast<int>(i);
    return -1;
}

TPrinterDevice& TPrinter::Device(int index) const
{
    if (index < 0 || index >= Count())
        throw EPrinterError("Printer index out of range");
    return *FDevices[static_cast<std::size_t>(index)];
}

TPrinterDevice& TPrinter::Current() const
{
    if (FIndex < 0 || FIndex >= Count())
        throw EPrinterError("There is no default printer currently selected");
    return *FDevices[static_cast<std::size_t>(FIndex)];
}

TPrinterOrientation TPrinter::Orientation() const
{
    // Queries like this one answer with a neutral value when no printer is installed, where
    // Current() would raise.
    return FIndex < 0 ? poPortrait : Current().Orientation();
}

void TPrinter::SetOrientation(TPrinterOrientation value)
{
    CheckNotPrinting();
    Current().SetOrientation(value);
}

int TPrinter::PageWidth() const
{
    return FIndex < 0 ? 0 : Current().Metrics().PageWidth;
}

int TPrinter::PageHeight() const
{
    return FIndex < 0 ? 0 : Current().Metrics().PageHeight;
}

int TPrinter::GetDeviceCaps(int index) const
{
    if (FIndex < 0)
        return 0;
    const TPrinterMetrics m = Current().Metrics();
    switch (index) {
    case HORZRES: return m.PageWidth;
    case VERTRES: return m.PageHeight;
    case LOGPIXELSX: return m.DpiX;
    case LOGPIXELSY: return m.DpiY;
    case PHYSICALWIDTH: return m.PhysicalWidth;
    case PHYSICALHEIGHT: return m.PhysicalHeight;
    case PHYSICALOFFSETX: return m.OffsetX;
    case PHYSICALOFFSETY: return m.OffsetY;
    default: return 0;
    }
}

void TPrinter::GetPrinter(std::string& device, std::string& driver, std::string& port) const
{
    if (FIndex < 0) {
        device.clear();
        driver.clear();
        port.clear();
        return;
    }
    const TPrinterDevice& current = Current();
    device = current.Name();
    driver = current.DriverName();
    port = current.PortName();
}

void TPrinter::BeginDoc()
{
    CheckNotPrinting();
    TPrinterDevice& device = Current();
    // The device goes first: if it raises, the printer stays idle and FAborted and the page number
    // keep their values.
    device.BeginDoc(FTitle, FCopies);
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
}

void TPrinter::NewPage()
{
    if (!FPrinting)
        throw EPrinterError("Printer is not currently printing");
    // The page is counted only once the device has accepted it.
    Current().NewPage();
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        throw EPrinterError("Printer is not currently printing");
    // The document is over whether or not its output could be finished.
    FPrinting = false;
    FPageNumber = 0;
    // Called last, so that after a failure here a new BeginDoc is accepted and Abort does nothing.
    Current().EndDoc();
}

void TPrinter::Abort()
{
    if (!FPrinting)
        return;
    // Cleared before the device is called, so a second Abort, such as the destructor's, returns at
    // once.
    FPrinting = false;
    FAborted = true;
    FPageNumber = 0;
    Current().Abort();
}

TCanvas& TPrinter::Canvas()
{
    if (!FPrinting)
        throw EPrinterError("Printer is not currently printing");
    return Current().Canvas();
}

bool TPrinter::ExecuteSetupDialog(QWidget* parent)
{
    CheckNotPrinting();
    if (FDialogHandler)
        return FDialogHandler(*this, TPrinterDialog::Setup, parent);
    return RunQtDialog(TPrinterDialog::Setup, parent);
}

bool TPrinter::ExecutePropertiesDialog(QWidget* parent)
{
    CheckNotPrinting();
    if (FDialogHandler)
        return FDialogHandler(*this, TPrinterDialog::Properties, parent);
    return RunQtDialog(TPrinterDialog::Properties, parent);
}

bool TPrinter::RunQtDialog(TPrinterDialog dialog, QWidget* parent)
{
    if (FIndex < 0)
        return false;
    QPrinter settings(QPrinter::HighResolution);
    // The dialogs edit this temporary QPrinter. Cancel returns before FromQPrinter, so the device
    // then keeps its settings.
    Current().ToQPrinter(settings);
    if (dialog == TPrinterDialog::Properties) {
        QPageSetupDialog setup(&settings, parent);
        if (setup.exec() != QDialog::Accepted)
            return false;
        Current().FromQPrinter(settings);
        return true;
    }
    QPrintDialog print(&settings, parent);
    print.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (print.exec() != QDialog::Accepted)
        return false;
    // The dialog may have moved to another printer: the PDF printer stands for its
    // "print to file", a queue for itself.
    int chosen = -1;
    // The PDF printer is recognised by its type, and the first one in the list is taken; a queue
    // is matched by name.
    if (settings.outputFormat() == QPrinter::PdfFormat) {
        for (int i = 0; i < Count() && chosen < 0; ++i)
            if (dynamic_cast<TPdfPrinterDevice*>(FDevices[static_cast<std::size_t>(i)].get()))
                chosen = i;
    } else {
        chosen = IndexOf(settings.printerName().toStdString());
    }
    // The index moves first so that the chosen paper and orientation go to the printer picked, not
    // to the one the dialog opened with.
    if (chosen >= 0)
        FIndex = chosen;
    Current().FromQPrinter(settings);
    return true;
}

TPrinter& Printer()
{
    std::unique_ptr<TPrinter>& printer = GlobalPrinter();
    if (!printer)
        printer = TPrinter::CreateSystemPrinter();
    return *printer;
}

// The initializer has already emptied the global pointer. A null argument installs a printer
// without devices, because an empty pointer would make the next Printer() call build the system
// list.
TPrinterScope::TPrinterScope(std::unique_ptr<TPrinter> printer) : FSaved(std::move(GlobalPrinter()))
{
    if (!printer)
        printer = std::make_unique<TPrinter>();
    FInstalled = printer.get();
    GlobalPrinter() = std::move(printer);
}

TPrinterScope::~TPrinterScope()
{
    // This destroys the installed printer, which aborts a document it still has open, so
    // references from Get() end here. Nested scopes must end in reverse order for the right
    // printer to come back.
    GlobalPrinter() = std::move(FSaved);
}
