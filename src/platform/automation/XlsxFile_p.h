#pragma once

#include "platform/automation/Workbook_p.h"

#include <string>

// Writes the workbook as an .xlsx file, replacing `path`. Raises EOleError naming `member`
// (the member that asked for the file) when the file cannot be written.
void WriteXlsxFile(const TWorkbook& workbook, const std::string& path, const std::string& member);
