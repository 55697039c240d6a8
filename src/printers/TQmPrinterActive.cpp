// Selection of the active named printer by a TQmPrinter.
#include "engine/QmPrint.h"
#include "printers/TQmPrinters.h"

void TQmPrinter::SetPrinters(TQmPrinters* Value)
{
    // Linking the same list again must not register a second notification.
    if (FPrinters == Value)
        return;
    // Only the printer holding the back-link clears it: if A links the list and then B does, A
    // leaving must not cut off B.
    if (FPrinters && FPrinters->LinkedPrinter() == this)
        FPrinters->SetLinkedPrinter(nullptr);
    if (FPrinters)
        FPrinters->RemoveFreeNotification(this);
    FPrinters = Value;
    if (FPrinters) {
        FPrinters->FreeNotification(this);
        FPrinters->SetLinkedPrinter(this);
    }
}

std::string TQmPrinter::GetPrinterActive() const
{
    return FPendingPrinterActive;
}

void TQmPrinter::SetPrinterActive(const std::string& Value)
{
    FPendingPrinterActive = Value;
}

void TQmPrinter::SetPrinterIndex(int Value)
{
    FPrinterIndex = Value;
}
