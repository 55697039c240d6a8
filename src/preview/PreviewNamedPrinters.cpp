#include "preview/PreviewNamedPrinters_p.h"

#include "engine/QmPrint.h"
#include "printers/TQmPrinters.h"

namespace detail {

// FIXME: the entries come with the named printer list's accessors; until they exist the
// panel works without named printers.
int NamedPrinterCount(const TQmPrinter&)
{
    return 0;
}

std::string NamedPrinterName(const TQmPrinter&, int)
{
    return {};
}

std::string NamedPrinterWinModel(const TQmPrinter&, int)
{
    return {};
}

void EditNamedPrinter(TQmPrinter&, int)
{
}

} // namespace detail
