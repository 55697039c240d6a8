/*
 * Attaches a column to its report and ties it to the dataset field it shows. The field arrives
 * either as an object or as a name; a name waits in FPendingField until Loaded or ResolveField
 * finds the field, and both then go through SetField, which fills in title, width and alignment.
 * Free notifications tell the column of a destroyed report or field, so that neither pointer
 * outlives its object.
 */
#include "reports/TQmReportColumn.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

const TClassInfo& TQmReportColumn::StaticClass()
{
    // Built on the first call, so the registration below can use it during static initialisation.
    // The defaults match the member initialisers in the header; change both together.
    static const TClassInfo info = TClassBuilder<TQmReportColumn>("TQmReportColumn", &TComponent::StaticClass())
                                       .Integer("Indice", &TQmReportColumn::GetIndice, &TQmReportColumn::SetIndice, 0)
                                       .Reference<TQmBaseReport>(
                                           "Reporte", &TQmReportColumn::Reporte, &TQmReportColumn::SetReporte)
                                       .String("Titulo", &TQmReportColumn::Titulo, &TQmReportColumn::SetTitulo)
                                       .Integer("Ancho", &TQmReportColumn::Ancho, &TQmReportColumn::SetAncho, 10)
                                       .Bool("SumaColumna", &TQmReportColumn::SumaColumna,
                                           &TQmReportColumn::SetSumaColumna, false)
                                       .String("DataField", &TQmReportColumn::DataFieldName,
                                           &TQmReportColumn::SetDataFieldName)
                                       .OrReference<TField>(&TQmReportColumn::DataField, &TQmReportColumn::SetField)
                                       .String("Formato", &TQmReportColumn::Formato, &TQmReportColumn::SetFormato)
                                       .Event("OnGetText", &TQmReportColumn::OnGetText)
                                       .Enum<TQmAlign>("Alignment", AlignNames(), &TQmReportColumn::Alignment,
                                           &TQmReportColumn::SetAlignment, alLeft)
                                       .Placeholder("About", "TQmAboutBoxProperty")
                                       .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TQmReportColumn::StaticClass()), true);
}

TQmReportColumn::TQmReportColumn(TComponent* AOwner) : TComponent(AOwner) {}

TQmReportColumn::~TQmReportColumn() = default;

// A destroyed report is not asked to drop the column; only the link and index are cleared. Binding
// a field emptied FPendingField, so a destroyed field leaves the column without a name too.
void TQmReportColumn::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FReporte) {
        FReporte = nullptr;
        FIndice = 0;
    } else if (AComponent == FDataField) {
        FDataField = nullptr;
    }
}

void TQmReportColumn::Loaded()
{
    TComponent::Loaded();
    // A form read while its dataset is open finds the field at once.
    if (TField* field = FReporte ? FReporte->FindReportField(FPendingField) : nullptr)
        SetField(field);
}

int TQmReportColumn::GetIndice() const
{
    return FReporte ? FIndice : 0;
}

void TQmReportColumn::SetIndice(int Value)
{
    if (FReporte)
        FReporte->ColumnChangeIndex(GetIndice(), Value);
}

void TQmReportColumn::SetReporte(TQmBaseReport* Value)
{
    if (FReporte) {
        TQmBaseReport* old = FReporte;
        // Detaching comes before attaching, so setting the same report again on the first of three
        // columns removes it, then adds it as number 3.
        old->ColumnDel(this);
        FIndice = 0;
        old->RemoveFreeNotification(this);
    }
    if (Value) {
        FIndice = Value->ColumnAdd(this);
        Value->FreeNotification(this);
    }
    FReporte = Value;
}

void TQmReportColumn::SetField(TField* Value)
{
    if (FDataField && FDataField != Value)
        FDataField->RemoveFreeNotification(this);
    FDataField = Value;
    // Cleared for null as well, so at most one of FDataField and FPendingField is set.
    FPendingField.clear();
    if (!Value)
        return;
    Value->FreeNotification(this);
    // An existing title protects the width too: an untitled column given an ftSmallint field gets
    // Ancho 7, a titled one keeps its own.
    if (FTitulo.empty()) {
        FTitulo = Value->DisplayLabel();
        switch (Value->DataType()) {
        case ftString: FAncho = static_cast<std::uint8_t>(Value->DisplayWidth()); break;
        case ftSmallint: FAncho = 7; break;
        case ftWord: FAncho = 6; break;
        case ftCurrency: FAncho = 16; break;
        case ftBoolean: FAncho = 2; break;
        default:
            if (Value->IsIntegerKind())
                FAncho = 14;
            else if (Value->IsFloatKind())
                FAncho = 14;
            else
                FAncho = 10;
        }
    }
    // Outside the title check, so binding a numeric field late replaces even an alignment read
    // from the form.
    if (Value->IsNumeric())
        FAlignment = alRight;
}

std::string TQmReportColumn::DataFieldName() const
{
    return FDataField ? FDataField->FieldName() : FPendingField;
}

void TQmReportColumn::SetDataFieldName(const std::string& Value)
{
    if (FDataField && FDataField->FieldName() == Value)
        return;
    // SetField clears FPendingField, so the new name must be stored after this call.
    SetField(nullptr);
    FPendingField = Value;
}

void TQmReportColumn::ResolveField(const TDataSet& dataSet)
{
    if (FPendingField.empty())
        return;
    // If FieldByName raises, SetField is not reached and the name stays pending for another try.
    SetField(dataSet.FieldByName(FPendingField));
}
