#pragma once

// The printer models as one table. Everything the library knows of a model sits in its row:
// the identifier form files write, the name lists show, the control sequences Fast mode
// sends and the command language the emulator reads its bytes in. A new model is a new
// value of TPrinterModel and its row.

#include "engine/QmPrintTypes.h"

#include <cstdint>
#include <span>

// The command languages the models speak, as the emulator reads them.
enum class TPrinterLanguage : std::uint8_t { EscP, Mp20, Ibm, Thinkjet, CanonBj, Nec3500, Diablo, Pcl };

struct TPrinterModelRow {
    TPrinterModel Model;
    const char* Identifier;   // as form files and the tool write it: "Epson_FX"
    const char* DisplayName;  // as lists show it and SetModelName takes it: "EPSON FX/LX/LQ"
    TPrinterLanguage Language;
    // The sequences of the model's own; double width, setup and page length are the same
    // for every model (ModelSequences fills them in).
    const char* Normal;
    const char* Bold;
    const char* Italic;
    const char* UnderlineOn;
    const char* UnderlineOff;
    const char* CompressOn;
    const char* CompressOff;
    const char* Init;
};

// Every model's row, in the order of TPrinterModel.
std::span<const TPrinterModelRow> PrinterModelRows();
// The row of `model`; a value outside the table gives the Epson FX/LX/LQ row.
const TPrinterModelRow& PrinterModelRow(TPrinterModel model);
