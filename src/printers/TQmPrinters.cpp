#include "printers/TQmPrinters.h"

const TClassInfo& TQmPrinters::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TQmPrinters>("TQmPrinters", &TComponent::StaticClass()).Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TQmPrinters::StaticClass()), true);
}

TQmPrinters::TQmPrinters(TComponent* AOwner) : TComponent(AOwner)
{
}

TQmPrinters::~TQmPrinters() = default;
