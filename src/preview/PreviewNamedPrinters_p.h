#pragma once

// The named printer list as the printer panel sees it: the entries' names and Windows
// printers, and the entry edit dialog.

#include <string>

class TQmPrinter;

namespace qmprint::detail {

// Entries of the list linked to `printer`; 0 when none is linked.
int NamedPrinterCount(const TQmPrinter& printer);
std::string NamedPrinterName(const TQmPrinter& printer, int index);
std::string NamedPrinterWinModel(const TQmPrinter& printer, int index);
// Opens the edit dialog of entry `index`.
void EditNamedPrinter(TQmPrinter& printer, int index);

}  // namespace qmprint::detail
