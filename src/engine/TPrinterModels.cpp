// TQmPrinter's model functions, over the model table (TPrinterModelTable.cpp).
#include "engine/TPrinterModels_p.h"

#include "engine/QmPrint.h"
#include "engine/TQmPrinter_p.h"

// Keeps the model and its sequences in step. A value outside the table is stored as given but
// takes the Epson_FX sequences.
void TQmPrinter::SetModel(TPrinterModel Value)
{
    d->FFastPrinter = Value;
    d->FSequences = ModelSequences(Value);
}

std::string TQmPrinter::GetModelRealName(TPrinterModel Model)
{
    return ModelDisplayName(Model);
}

std::string TQmPrinter::GetModelName() const
{
    return ModelDisplayName(d->FFastPrinter);
}

void TQmPrinter::GetModels(TStrings& List)
{
    List.clear();
    // Entry m is model m, so a list index converts straight back to a TPrinterModel.
    for (int m = 0; m < PrinterModelCount; ++m)
        List.push_back(ModelDisplayName(static_cast<TPrinterModel>(m)));
}

void TQmPrinter::SetModelName(const std::string& Name)
{
    if (d->FMode == pmWindows) {
        d->SelectPlatformPrinter(Name);
        return;
    }
    // The match is exact, including case; an unknown name leaves the current model and sequences
    // unchanged.
    for (int m = 0; m < PrinterModelCount; ++m)
        if (ModelDisplayName(static_cast<TPrinterModel>(m)) == Name) {
            SetModel(static_cast<TPrinterModel>(m));
            return;
        }
}
