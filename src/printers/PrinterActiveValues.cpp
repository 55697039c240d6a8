#include "printers/PrinterActiveValues.h"

#include "engine/QmPrint.h"
#include "printers/TQmPrinters.h"

std::vector<std::string> PrinterActiveValues(const TQmPrinter& printer)
{
    std::vector<std::string> names;
    if (const TQmPrinters* list = printer.Printers())
        for (int i = 0; i < list->GetPrinterCount(); ++i)
            names.push_back(list->GetPrinter(i)->Name);
    return names;
}
