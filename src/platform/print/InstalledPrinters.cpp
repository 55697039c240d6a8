/*
 * Turns printer names into the indexes the platform printer works with, and back, keeping no state
 * of its own.
 */
#include "platform/print/InstalledPrinters_p.h"

#include "platform/print/TPrinter.h"

namespace qmprint::detail {

std::vector<std::string> InstalledPrinterNames()
{
    return Printer().Printers();
}

std::string CurrentPrinterName()
{
    const TPrinter& printer = Printer();
    return printer.PrinterIndex() < 0 ? std::string() : printer.Current().Name();
}

bool SelectInstalledPrinter(const std::string& name)
{
    TPrinter& printer = Printer();
    const int index = printer.IndexOf(name);
    // Both checks come before the change, so a refusal leaves the current printer as it was.
    if (index < 0 || printer.Printing())
        return false;
    printer.SetPrinterIndex(index);
    return true;
}

}  // namespace qmprint::detail
