#pragma once

// What a window tells the operator about a file it had written that no application takes
// up: a PDF of the built-in PDF printer, or a spreadsheet the desktop did not open. Taken
// before the output, asked after it.

#include <string>

class TQmPrinter;

namespace qmprint::detail {

class TOutputNotice {
public:
    // Notes the files written so far; `printer` may be null (no PDF is then looked for).
    explicit TOutputNotice(const TQmPrinter* printer);

    // "Exported to PATH" for a spreadsheet written since and not opened; empty otherwise.
    std::string Spreadsheet() const;
    // "The document was written to PATH." for a PDF written since; empty otherwise.
    std::string Pdf() const;

private:
    const TQmPrinter* FPrinter;
    std::string FPdfBefore;
    unsigned long long FSheetsBefore;
};

}  // namespace qmprint::detail
