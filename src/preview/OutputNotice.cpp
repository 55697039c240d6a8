#include "preview/OutputNotice_p.h"

#include "engine/QmPrint.h"
#include "platform/automation/ExcelApplication.h"

namespace qmprint::detail {

TOutputNotice::TOutputNotice(const TQmPrinter* printer)
    : FPrinter(printer),
      FPdfBefore(printer ? printer->LastPdfFile() : std::string()),
      FSheetsBefore(LastWrittenSpreadsheet().Serial)
{
}

std::string TOutputNotice::Spreadsheet() const
{
    const TWrittenSpreadsheet& written = LastWrittenSpreadsheet();
    if (written.Serial == FSheetsBefore || written.Opened)
        return {};
    return "Exported to " + written.Path;
}

std::string TOutputNotice::Pdf() const
{
    // Every document of the PDF printer takes a fresh name, so a new name is a new file.
    const std::string after = FPrinter ? FPrinter->LastPdfFile() : std::string();
    if (after.empty() || after == FPdfBefore)
        return {};
    return "The document was written to " + after + ".";
}

}  // namespace qmprint::detail
