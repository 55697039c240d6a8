#pragma once

// What the printer panel needs of the platform printer, in one place: the installed
// printers and the current one, the measurements of the current printer's page, its
// device and port names, and its two setup dialogs.

#include "engine/PageGeometry.h"

#include <string>
#include <vector>

class QWidget;

namespace qmprint::detail {

std::vector<std::string> InstalledPrinters();
// -1 when there is no printer.
int CurrentPrinterIndex();
// Raises EPrinterError when the printer cannot be made current.
void SetCurrentPrinterIndex(int index);
// Raises EPrinterError when the current printer reports no page (a driver that does not
// work, or no printer at all).
TPageMeasures MeasureCurrentPrinter();
std::string CurrentDeviceName();
std::string CurrentPortName();
// The current printer's properties (paper, orientation); true when confirmed.
bool RunDocumentProperties(QWidget* parent);
// The printer setup dialog, where the operator may also pick another printer.
void RunPrinterSetup(QWidget* parent);

}  // namespace qmprint::detail
