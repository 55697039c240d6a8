// Fast mode: handing pages to the background spooler and controlling it.
#include "engine/QmPrint.h"

void TQmPrinter::PrintAllFast()
{
}

bool TQmPrinter::PrintPageFast(int)
{
    return true;
}

void TQmPrinter::PrintThreadTerminate(TComponent*)
{
    FPrinting = false;
}

void TQmPrinter::CancelPrinting()
{
}

void TQmPrinter::CancelAllPrinting()
{
}

void TQmPrinter::PausePrinting()
{
}

void TQmPrinter::RestorePrinting()
{
}
