#pragma once

// The registration procedures of the package's units, as the form designer runs them when
// the package is installed: each puts its components on the palette page "QmPrint" and
// registers their editors with DesignRegistry().

#include "platform/core/Export.h"

QMPRINT_PUBLIC_BEGIN

// The page engine, printer list, dataset reports and spreadsheet client: TQmPrinters,
// TQmPrinter, TQmQueryReport, TQmReport, TQmReportColumn, TQmReportGroup, TQmExcel and
// TQmCustomReport on the page, the About editor on each of them in that order, then the
// WinFont and PrinterActive editors of TQmPrinter.
namespace QmPrint {
// Makes the registrations above.
void Register();
}

// The columnar report: TQmColumnarReport on the page, its About editor and its component
// editor.
namespace QmPrintColumnarReport {
// Makes the registrations above.
void Register();
}

// What qmprint-designer installs: both units' registrations, and the printer list's
// component editor, so that a double click on a TQmPrinters opens its configuration
// window (the units leave that editor unregistered).
void RegisterQmPrintPackage();

QMPRINT_PUBLIC_END
