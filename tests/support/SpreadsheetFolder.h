#pragma once

#include "platform/automation/ExcelApplication.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

// Points the built-in spreadsheet application at a scratch folder for the test's life,
// never opens what it writes, and lists the files written in order.
class SpreadsheetFolder {
public:
    SpreadsheetFolder() : saved_(ExcelApplicationOptions())
    {
        TExcelApplicationOptions& options = ExcelApplicationOptions();
        options.Folder = dir_.Path() + "/sheets";
        options.OpenFiles = false;
        options.OnFileWritten = [this](const std::string& path) { written_.push_back(path); };
    }
    ~SpreadsheetFolder() { ExcelApplicationOptions() = saved_; }
    SpreadsheetFolder(const SpreadsheetFolder&) = delete;
    SpreadsheetFolder& operator=(const SpreadsheetFolder&) = delete;

    std::string Path() const { return dir_.Path() + "/sheets"; }
    const std::vector<std::string>& Written() const { return written_; }

private:
    TempDir dir_;
    TExcelApplicationOptions saved_;
    std::vector<std::string> written_;
};
