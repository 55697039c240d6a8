/*
 * Passes the preview's printer queries, selection and dialogs on to Printer(). Nothing is cached
 * here, so measurements and names must be read again after the index changes or a dialog has run.
 */
#include "preview/PreviewDevice_p.h"

#include "platform/core/Exceptions.h"
#include "platform/print/TPrinter.h"

namespace qmprint::detail {

std::vector<std::string> InstalledPrinters()
{
    return Printer().Printers();
}

int CurrentPrinterIndex()
{
    return Printer().PrinterIndex();
}

void SetCurrentPrinterIndex(int index)
{
    Printer().SetPrinterIndex(index);
}

TPageMeasures MeasureCurrentPrinter()
{
    TPrinter& printer = Printer();
    TPageMeasures m;
    m.Orientation = printer.Orientation() == poLandscape ? 1 : 0;
    m.PhysicalWidth = printer.GetDeviceCaps(PHYSICALWIDTH);
    m.PhysicalHeight = printer.GetDeviceCaps(PHYSICALHEIGHT);
    m.DpiX = printer.GetDeviceCaps(LOGPIXELSX);
    m.DpiY = printer.GetDeviceCaps(LOGPIXELSY);
    // Inches come from dividing device units by the resolution, as in 2550 / 300 = 8.5, so a zero
    // must not get through.
    if (m.DpiX <= 0 || m.DpiY <= 0 || m.PhysicalWidth <= 0 || m.PhysicalHeight <= 0)
        throw EPrinterError("The printer reports no page size");
    return m;
}

std::string CurrentDeviceName()
{
    // GetPrinter fills all three names in one call; only the device is used here.
    std::string device, driver, port;
    Printer().GetPrinter(device, driver, port);
    return device;
}

std::string CurrentPortName()
{
    std::string device, driver, port;
    Printer().GetPrinter(device, driver, port);
    return port;
}

bool RunDocumentProperties(QWidget* parent)
{
    return Printer().ExecutePropertiesDialog(parent);
}

void RunPrinterSetup(QWidget* parent)
{
    Printer().ExecuteSetupDialog(parent);
}

}  // namespace qmprint::detail
