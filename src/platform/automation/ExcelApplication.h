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
// .xlsx file under a fresh name ("Book1.xlsx", "Book2.xlsx", ...) in the options' folder, or
// over the options' target, and opens it with the desktop's spreadsheet application. A file
// appears whole or not at all: a full disk or a killed host leaves the old file as it was.
// Texts are made fit for the file on the way in: a byte that starts no well-formed UTF-8
// sequence, a NUL, U+FFFE and U+FFFF each become U+FFFD. A NaN or an infinity written to
// "Value" is refused. One instance runs per process: it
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
    // When not empty, every workbook written replaces this file instead of taking a fresh
    // name in the folder (the last one written stays). The old file stands until the new one
    // is whole; a link keeps pointing at the file it names, and the file keeps its
    // permissions. A file the process may not write, or a folder it may not write in, is
    // refused.
    std::string Target;
    // Called with the path of every file written, before it is opened.
    std::function<void(const std::string& path)> OnFileWritten;
    // Called with the path and the error message of every file that could not be written
    // (the folder's path when no file name could be had), before the error is raised: the
    // report exports drop the error itself, and a host still learns why.
    std::function<void(const std::string& path, const std::string& message)> OnWriteFailed;
    // Called before each workbook is written; false leaves it unwritten and the file that
    // stands there untouched (a host that learned its data were cut short keeps the old file).
    std::function<bool()> BeforeWrite;
};

// The latest file written, for a window that tells the operator where an export went.
struct TWrittenSpreadsheet {
    // The file's path.
    std::string Path;
    // Handed to the desktop's spreadsheet application; false when opening is off or the
    // desktop has no opener to start.
    bool Opened = false;
    // The files written so far by this process: a change tells that a file was written.
    unsigned long long Serial = 0;
};
// The latest file written. Main thread only.
const TWrittenSpreadsheet& LastWrittenSpreadsheet();

// The process-wide options; changes apply to the next file written. Main thread only.
TExcelApplicationOptions& ExcelApplicationOptions();

// The server registered as "Excel.Application".
std::shared_ptr<TAutomationServer> ExcelApplicationServer();

QMPRINT_PUBLIC_END
