/*
 * Passes the printer panel's questions on to the list linked to the printer, so that the panel
 * needs no check of its own for a printer without one: it then gets no entries, empty texts and no
 * edit dialog.
 */
#include "preview/PreviewNamedPrinters_p.h"

#include "engine/QmPrint.h"
#include "engine/TPrinterList.h"

namespace qmprint::detail {

namespace {

// Null without a list or for a negative index, which the text getters turn into an empty string.
const TQmPrn* Entry(const TQmPrinter& printer, int index)
{
    return printer.Printers() && index >= 0 ? printer.Printers()->GetPrinter(index) : nullptr;
}

}  // namespace

int NamedPrinterCount(const TQmPrinter& printer)
{
    return printer.Printers() ? printer.Printers()->GetPrinterCount() : 0;
}

std::string NamedPrinterName(const TQmPrinter& printer, int index)
{
    const TQmPrn* entry = Entry(printer, index);
    return entry ? entry->Name : std::string();
}

std::string NamedPrinterWinModel(const TQmPrinter& printer, int index)
{
    const TQmPrn* entry = Entry(printer, index);
    return entry ? entry->WinModel : std::string();
}

void EditNamedPrinter(TQmPrinter& printer, int index)
{
    if (printer.Printers())
        printer.Printers()->ConfigPrinter(index);
}

}  // namespace qmprint::detail
