#pragma once

// The list of named printer configurations a TQmPrinter can be linked to.

#include "platform/components/TComponent.h"

class TQmPrinter;

class TQmPrinters : public TComponent {
    QM_COMPONENT(TQmPrinters)
public:
    explicit TQmPrinters(TComponent* AOwner);
    ~TQmPrinters() override;

    // The printer that most recently linked itself to this list (the back-link).
    TQmPrinter* LinkedPrinter() const { return FLinkedPrinter; }
    void SetLinkedPrinter(TQmPrinter* printer) { FLinkedPrinter = printer; }

private:
    TQmPrinter* FLinkedPrinter = nullptr;
};
