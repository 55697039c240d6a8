/*
 * Copies each name by value, so the result stays valid after the list changes; duplicates are
 * kept.
 */
#include "printers/PrinterActiveValues.h"

#include "engine/QmPrint.h"
#include "engine/TPrinterList.h"

std::vector<std::string> PrinterActiveValues(const TQmPrinter& printer)
{
    std::vector<std::string> names;
    if (const TPrinterList* list = printer.Printers())
        for (int i = 0; i < list->GetPrinterCount(); ++i)
            names.push_back(list->GetPrinter(i)->Name);
    return names;
}
