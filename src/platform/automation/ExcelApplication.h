#pragma once

// The built-in "Excel.Application" automation server. It keeps its workbooks in memory and
// offers the members a spreadsheet client needs:
//
//   Application  "Workbooks", "Worksheets" (the sheets of the active workbook; with an index,
//                one of them), "Visible"
//   Workbooks    "Add", "Count", "Item"(index)
//   Workbook     "Worksheets"
//   Worksheets   "Add", "Count", "Item"(index)
//   Worksheet    "Cells"(row, column), "Columns", "Name"
//   Cell         "Value", "NumberFormat", "HorizontalAlignment"
//   Columns      "Autofit"
//
// A text written to "Value" is read as typed input is: a number (a point, or the locale's
// decimal separator, before the decimals; an optional exponent), a date written month,
// day, year (with "/", "-" or the locale's date separator, and an optional time), TRUE or
// FALSE, and text otherwise; a leading apostrophe keeps the rest as text, and so does a
// cell formatted as text ("@"). Dates and numbers follow the order and the point that
// programs write them with, so that a client's texts mean the same under every locale. "NumberFormat" takes codes
// written with the locale's separators, as the format dialog of a spreadsheet application does. "HorizontalAlignment"
// takes 1 general, 2 left, 3 centre, 4 right, 5 fill, 6 justify, 7 centre across the
// selection, 8 distributed (and the negative constants of the same names).
//
// Setting "Visible" to True writes every workbook changed since it was last written as an
// .xlsx file under a fresh name ("Book1.xlsx", "Book2.xlsx", ...) in the options' folder and
// opens it with the desktop's spreadsheet application. One instance runs per process: it
// serves GetActiveOleObject for as long as a client holds it.

#include "platform/automation/AutomationServers.h"
#include "platform/core/Export.h"

#include <functional>
#include <memory>
#include <string>

QMPRINT_PUBLIC_BEGIN

struct TExcelApplicationOptions {
    // The folder of the written files; empty: the folder named by the environment variable
    // QMPRINT_SPREADSHEET_DIR, else "qmprint-sheets" in the user's temporary folder.
    std::string Folder;
    // Whether a written file is opened with the desktop's spreadsheet application (xdg-open).
    // The environment variable QMPRINT_SPREADSHEET_OPEN=0 turns opening off whatever this says.
    bool OpenFiles = true;
    // Called with the path of every file written, before it is opened.
    std::function<void(const std::string& path)> OnFileWritten;
};

// The process-wide options; changes apply to the next file written. Main thread only.
TExcelApplicationOptions& ExcelApplicationOptions();

// The server registered as "Excel.Application".
std::shared_ptr<TAutomationServer> ExcelApplicationServer();

QMPRINT_PUBLIC_END
