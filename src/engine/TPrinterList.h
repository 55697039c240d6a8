#pragma once

// A list of named printers as a TQmPrinter sees it: the entries it takes its settings from
// and the link it keeps to the list. TQmPrinters is the list the library provides.

#include "engine/TQmPrn.h"
#include "platform/components/TComponent.h"
#include "platform/core/Export.h"

QMPRINT_PUBLIC_BEGIN

class TQmPrinter;

class TPrinterList : public TComponent {
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TPrinterList(TComponent* AOwner) : TComponent(AOwner) {}

    // Entries, in the list's order.
    virtual int GetPrinterCount() const = 0;
    virtual PQmPrn GetPrinter(int Index) const = 0;
    // Opens the configuration window of entry `Index`.
    virtual void ConfigPrinter(int Index) = 0;
    // A TQmPrinter that takes the list (SetPrinters) links itself, and unlinks itself when
    // it takes another one or none; the list clears the printers' references when it goes.
    virtual void AddLink(TQmPrinter* printer) = 0;
    // Forgets `printer`.
    virtual void RemoveLink(TComponent* printer) = 0;
};

QMPRINT_PUBLIC_END
