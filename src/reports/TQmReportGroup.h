#pragma once

// One grouping level of a TQmReport: a component of the host's form that attaches itself
// to its report through Reporte. A change of its key field's value closes the group (its
// total line, then a page break when SaltaDeHoja) and opens the next one (its Titulo).

#include "platform/core/Export.h"
#include "reports/TQmBaseReport.h"

#include <string>

QMPRINT_PUBLIC_BEGIN

class TField;
class TQmReport;

class TQmReportGroup : public TComponent {
    QM_COMPONENT(TQmReportGroup)
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TQmReportGroup(TComponent* AOwner);
    ~TQmReportGroup() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

    // 1-based position in the report's group list; 0 after detaching. Setting it moves the
    // group; without a report it is ignored.
    int Indice() const { return FIndice; }
    void SetIndice(int Value);
    // Setting it detaches the group and appends it to Value's list.
    TQmReport* Reporte() const { return FReporte; }
    void SetReporte(TQmReport* Value);
    // Start a new page after the group's total line. Default True.
    bool SaltaDeHoja() const { return FSaltaDeHoja; }
    void SetSaltaDeHoja(bool Value) { FSaltaDeHoja = Value; }
    // Kept in form files for hosts; no report operation reads it (headers print Titulo).
    const std::string& TextoEncabezado() const { return FTextoEncabezado; }
    void SetTextoEncabezado(const std::string& Value) { FTextoEncabezado = Value; }
    // The key field; a change of its value ends the group. Required while the report runs.
    TField* CampoClaveDeAgrupacion() const { return FCampoClave; }
    void SetCampoClaveDeAgrupacion(TField* Value);
    // The key field's name, as form files keep it (see TQmReportColumn::DataFieldName).
    std::string CampoClaveName() const;
    void SetCampoClaveName(const std::string& Value);
    // Print a total line when the group ends. Default False.
    bool Totaliza() const { return FTotaliza; }
    void SetTotaliza(bool Value) { FTotaliza = Value; }
    // FormatFloat pattern of the group total. Default ",0.00".
    const std::string& FormatoTotal() const { return FFormatoTotal; }
    void SetFormatoTotal(const std::string& Value) { FFormatoTotal = Value; }
    // The group's header line.
    const std::string& Titulo() const { return FTitulo; }
    void SetTitulo(const std::string& Value) { FTitulo = Value; }
    // Kept in form files for hosts; groups end only when their key changes.
    TQmEndGroupEvent OnEndGroupQuery;
    const TQmEndGroupEvent& GetEndGroupEvent() const { return OnEndGroupQuery; }
    void SetEndGroupEvent(TQmEndGroupEvent Value) { OnEndGroupQuery = std::move(Value); }

    // The group's own total in the last run: the numeric fields of its records.
    double Total() const { return FTotal; }

    // Binds a key field name read from a form to the field of `dataSet`; raises
    // EDatabaseError naming the field when there is none.
    void ResolveField(const TDataSet& dataSet);

private:
    friend class TQmReport;

    int FIndice = 0;
    TQmReport* FReporte = nullptr;
    bool FSaltaDeHoja = true;
    std::string FTextoEncabezado;
    TField* FCampoClave = nullptr;
    std::string FPendingField;
    bool FTotaliza = false;
    std::string FFormatoTotal = ",0.00";
    std::string FTitulo;
    double FTotal = 0;
};

QMPRINT_PUBLIC_END
