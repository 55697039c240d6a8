// The columnar report's runs: its pages, its grid and its sheet.
#include "columnar/TQmColumnarReport.h"

#include "columnar/ColumnarText_p.h"

void TQmColumnarReport::Execute()
{
    RunExecute({FPrinter, FDefaultFont, FPrintMode, FTitle, FPreview, !FColumns.empty()});
}

void TQmColumnarReport::Generate() {}

void TQmColumnarReport::BuildGrid(TQmPrintGrid&) {}

void TQmColumnarReport::ExportToExcel() {}
