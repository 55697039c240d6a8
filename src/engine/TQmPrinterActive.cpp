// Selection of the active named printer by a TQmPrinter.
#include "engine/QmPrint.h"

#include "engine/TPrinterList.h"
#include "platform/print/InstalledPrinters_p.h"

void TQmPrinter::SetPrinters(TPrinterList* Value)
{
    if (FPrinters && FPrinters != Value)
        FPrinters->RemoveLink(this);
    FPrinters = Value;
    // Linking again moves the back-link here too.
    if (FPrinters)
        FPrinters->AddLink(this);
}

std::string TQmPrinter::GetPrinterActive() const
{
    if (!FPrinters || FPrinters->GetPrinterCount() == 0)
        return {};
    const int index = FPrinterIndex < 0 || FPrinterIndex >= FPrinters->GetPrinterCount() ? 0 : FPrinterIndex;
    return FPrinters->GetPrinter(index)->Name;
}

void TQmPrinter::SetPrinterActive(const std::string& Value)
{
    // A form file names the entry before its reference to the list is fixed up; the name is
    // applied once the link exists (ApplyPendingPrinterActive).
    if (IsLoading()) {
        FPendingPrinterActive = Value;
        return;
    }
    if (!FPrinters || FPrinters->GetPrinterCount() == 0)
        return;
    for (int i = 0; i < FPrinters->GetPrinterCount(); ++i) {
        if (FPrinters->GetPrinter(i)->Name == Value) {
            SetPrinterIndex(i);
            return;
        }
    }
}

void TQmPrinter::SetPrinterIndex(int Value)
{
    if (!FPrinters || Value < 0 || Value >= FPrinters->GetPrinterCount())
        return;
    // A copy: SetModelName and the rest must not see the entry change under them.
    const TQmPrn entry = *FPrinters->GetPrinter(Value);
    SetModelName(entry.FastModel);
    SetFastPuerto(entry.FastPort);
    qmprint::detail::SelectInstalledPrinter(entry.WinModel);
    FDeviceName = qmprint::detail::CurrentPrinterName();
    SetWinMarginTop(entry.MarginTop);
    SetWinMarginBottom(entry.MarginBottom);
    SetMode(entry.Mode);
    FPrinterIndex = Value;
}

void TQmPrinter::ApplyPendingPrinterActive()
{
    if (FPendingPrinterActive.empty())
        return;
    // A list read from the same form is read again in its own Loaded, which calls this
    // back; selecting now would pick from the list of the default key.
    if (FPrinters && FPrinters->IsLoading())
        return;
    const std::string name = std::move(FPendingPrinterActive);
    FPendingPrinterActive.clear();
    SetPrinterActive(name);
}
