// Windows mode: measuring the platform printer, page pictures and printing them.
#include "engine/QmPrint.h"

void TQmPrinter::MeasurePrinter()
{
}

bool TQmPrinter::SelectPlatformPrinter(const std::string&)
{
    return false;
}

void TQmPrinter::BuildPage(int, TMetafile&, bool, TPrinterMode, bool)
{
}

int TQmPrinter::GetPrintingWidth() const
{
    return 0;
}

int TQmPrinter::GetPrintingHeight() const
{
    return 0;
}

void TQmPrinter::PrintAllWindows()
{
}

bool TQmPrinter::PrintPageWindows(int)
{
    return false;
}

void TQmPrinter::BtnCancelarClick(TComponent*)
{
    FCancelled = true;
}
