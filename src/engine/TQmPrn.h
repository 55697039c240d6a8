#pragma once

// One named printer of a TQmPrinters list, and where such a list is kept.

#include "engine/QmPrint.h"
#include "platform/core/Export.h"

#include <cstdint>
#include <string>

QMPRINT_PUBLIC_BEGIN

struct TQmPrn {
    std::string Name;            // shown in lists; matched exactly by PrinterActive
    std::string FastModel;       // a display name of TQmPrinter::GetModels ("EPSON FX/LX/LQ")
    std::string WinModel;        // an installed system printer, as the platform names it
    std::string FastPort;        // "LPT1", a device or a file
    int MarginTop = 0;           // Windows mode, in the unit of TQmPrinter::WinMarginTop
    int MarginBottom = 0;        // the same, at the bottom
    TPrinterMode Mode = pmFast;  // the mode the entry prints in

    friend bool operator==(const TQmPrn&, const TQmPrn&) = default;
};
using PQmPrn = TQmPrn*;

// smRegistry: the registry of the current user, under the key SaveTo.
// smFile: the INI file named by SaveTo, under the key "Printers", so that a host can keep
// its printer list beside its data. smNoSave: nothing is read or written.
enum TQmSaveMode : std::uint8_t { smNoSave, smFile, smRegistry };

QMPRINT_PUBLIC_END
