// Selection of the active named printer by a TQmPrinter.
#include "engine/QmPrint.h"

#include "engine/TPrinterList.h"
#include "engine/TQmPrinter_p.h"
#include "platform/print/InstalledPrinters_p.h"

void TQmPrinter::SetPrinters(TPrinterList* Value)
{
    if (d->FPrinters && d->FPrinters != Value)
        d->FPrinters->RemoveLink(this);
    d->FPrinters = Value;
    // Linking again moves the back-link here too.
    if (d->FPrinters)
        d->FPrinters->AddLink(this);
}

std::string TQmPrinter::GetPrinterActive() const
{
    if (!d->FPrinters || d->FPrinters->GetPrinterCount() == 0)
        return {};
    const int index = d->FPrinterIndex < 0 || d->FPrinterIndex >= d->FPrinters->GetPrinterCount() ? 0
                                                                                                  : d->FPrinterIndex;
    return d->FPrinters->GetPrinter(index)->Name;
}

void TQmPrinter::SetPrinterActive(const std::string& Value)
{
    // A form file names the entry before its reference to the list is fixed up; the name is
    // applied once the link exists (ApplyPendingPrinterActive).
    if (IsLoading()) {
        d->FPendingPrinterActive = Value;
        return;
    }
    if (!d->FPrinters || d->FPrinters->GetPrinterCount() == 0)
        return;
    for (int i = 0; i < d->FPrinters->GetPrinterCount(); ++i) {
        if (d->FPrinters->GetPrinter(i)->Name == Value) {
            SetPrinterIndex(i);
            return;
        }
    }
}

void TQmPrinter::SetPrinterIndex(int Value)
{
    if (!d->FPrinters || Value < 0 || Value >= d->FPrinters->GetPrinterCount())
        return;
    // A copy: SetModelName and the rest must not see the entry change under them.
    const TQmPrn entry = *d->FPrinters->GetPrinter(Value);
    SetModelName(entry.FastModel);
    SetFastPuerto(entry.FastPort);
    qmprint::detail::SelectInstalledPrinter(entry.WinModel);
    d->FDeviceName = qmprint::detail::CurrentPrinterName();
    SetWinMarginTop(entry.MarginTop);
    SetWinMarginBottom(entry.MarginBottom);
    SetMode(entry.Mode);
    d->FPrinterIndex = Value;
}

void TQmPrinter::ApplyPendingPrinterActive()
{
    if (d->FPendingPrinterActive.empty())
        return;
    // A list read from the same form is read again in its own Loaded, which calls this
    // back; selecting now would pick from the list of the default key.
    if (d->FPrinters && d->FPrinters->IsLoading())
        return;
    const std::string name = std::move(d->FPendingPrinterActive);
    d->FPendingPrinterActive.clear();
    SetPrinterActive(name);
}
