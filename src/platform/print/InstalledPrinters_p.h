#pragma once

// The system printers as the printer configuration and the active entry see them: the
// names the entry window offers, and the current printer an entry's Windows printer
// selects. Both reach the platform printer through these three only.

#include <string>
#include <vector>

namespace qmprint::detail {

std::vector<std::string> InstalledPrinterNames();
// The current printer's name; empty when none is installed.
std::string CurrentPrinterName();
// Makes the printer called `name` (letter case ignored) the current one; false when none
// has that name or a document is being printed on the current one.
bool SelectInstalledPrinter(const std::string& name);

}  // namespace qmprint::detail
