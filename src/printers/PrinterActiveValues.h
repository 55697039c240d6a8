#pragma once

// The names that the PrinterActive property offers in the form designer: every entry of
// the printer's linked list, in list order (none without a list).

#include "platform/core/Export.h"

#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TQmPrinter;

std::vector<std::string> PrinterActiveValues(const TQmPrinter& printer);

QMPRINT_PUBLIC_END
