/*
 * Attaches a grouping level to its report and ties it to the key field whose changes delimit the
 * groups. A key given by name waits in FPendingField until Loaded or ResolveField can bind it;
 * binding goes through SetCampoClaveDeAgrupacion, which keeps the free notifications in step. The
 * index comes from the report, which is also asked to do any reordering.
 */
#include "reports/TQmReportGroup.h"

#include "reports/TQmReport.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

const TClassInfo& TQmReportGroup::StaticClass()
{
    // The defaults repeat the member initialisers in the header, such as true for SaltaDeHoja and
    // ",0.00" for FormatoTotal; change both together.
    static const TClassInfo info
        = TClassBuilder<TQmReportGroup>("TQmReportGroup", &TComponent::StaticClass())
              .Integer("Indice", &TQmReportGroup::Indice, &TQmReportGroup::SetIndice, 0)
              .Reference<TQmReport>("Reporte", &TQmReportGroup::Reporte, &TQmReportGroup::SetReporte)
              .Bool("SaltaDeHoja", &TQmReportGroup::SaltaDeHoja, &TQmReportGroup::SetSaltaDeHoja, true)
              .String("TextoEncabezado", &TQmReportGroup::TextoEncabezado, &TQmReportGroup::SetTextoEncabezado)
              .String("CampoClaveDeAgrupacion", &TQmReportGroup::CampoClaveName, &TQmReportGroup::SetCampoClaveName)
              .OrReference<TField>(&TQmReportGroup::CampoClaveDeAgrupacion, &TQmReportGroup::SetCampoClaveDeAgrupacion)
              .Bool("Totaliza", &TQmReportGroup::Totaliza, &TQmReportGroup::SetTotaliza, false)
              .String(
                  "FormatoTotal", &TQmReportGroup::FormatoTotal, &TQmReportGroup::SetFormatoTotal, std::string(",0.00"))
              .String("Titulo", &TQmReportGroup::Titulo, &TQmReportGroup::SetTitulo)
              .Event("OnEndGroupQuery", &TQmReportGroup::OnEndGroupQuery)
              .Placeholder("About", "TQmAboutBoxProperty")
              .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TQmReportGroup::StaticClass()), true);
}

TQmReportGroup::TQmReportGroup(TComponent* AOwner) : TComponent(AOwner) {}

TQmReportGroup::~TQmReportGroup() = default;

void TQmReportGroup::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The report is going away, so the group just forgets it instead of calling GroupDel.
    if (AComponent == FReporte) {
        FReporte = nullptr;
        FIndice = 0;
    } else if (AComponent == FCampoClave) {
        FCampoClave = nullptr;
    }
}

void TQmReportGroup::Loaded()
{
    TComponent::Loaded();
    // A form read while its dataset is open finds the field at once.
    if (TField* field = FReporte ? FReporte->FindReportField(FPendingField) : nullptr)
        SetCampoClaveDeAgrupacion(field);
}

void TQmReportGroup::SetIndice(int Value)
{
    // FIndice is not assigned here; the report, a friend of this class, gets the old and new
    // positions.
    if (FReporte)
        FReporte->GroupChangeIndex(FIndice, Value);
}

void TQmReportGroup::SetReporte(TQmReport* Value)
{
    if (FReporte) {
        TQmReport* old = FReporte;
        // GroupDel runs while FIndice and FReporte still hold the old values.
        old->GroupDel(this);
        FIndice = 0;
        old->RemoveFreeNotification(this);
    }
    if (Value) {
        FIndice = Value->GroupAdd(this);
        Value->FreeNotification(this);
    }
    FReporte = Value;
}

void TQmReportGroup::SetCampoClaveDeAgrupacion(TField* Value)
{
    // Assigning the same field again keeps its notification; only a replaced field is told to
    // stop.
    if (FCampoClave && FCampoClave != Value)
        FCampoClave->RemoveFreeNotification(this);
    FCampoClave = Value;
    FPendingField.clear();
    if (Value)
        Value->FreeNotification(this);
}

std::string TQmReportGroup::CampoClaveName() const
{
    return FCampoClave ? FCampoClave->FieldName() : FPendingField;
}

void TQmReportGroup::SetCampoClaveName(const std::string& Value)
{
    if (FCampoClave && FCampoClave->FieldName() == Value)
        return;
    // This clears FPendingField, so the name is stored afterwards. An empty Value thus leaves the
    // group with neither key nor name.
    SetCampoClaveDeAgrupacion(nullptr);
    FPendingField = Value;
}

void TQmReportGroup::ResolveField(const TDataSet& dataSet)
{
    // An empty name leaves a bound key as it is, so calling again after a successful binding
    // changes nothing.
    if (FPendingField.empty())
        return;
    SetCampoClaveDeAgrupacion(dataSet.FieldByName(FPendingField));
}
