#pragma once

// The names that the PrinterActive property offers in the form designer: every entry of
// the printer's linked list, in list order (none without a list).

#include <string>
#include <vector>

class TQmPrinter;

std::vector<std::string> PrinterActiveValues(const TQmPrinter& printer);
