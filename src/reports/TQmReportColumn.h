#pragma once

// One printed column of a TQmReport or a TQmQueryReport: a component of the host's form
// that attaches itself to its report through Reporte and shows a field of the report's
// dataset. The report runs fill its Position and Total.

#include "platform/core/Export.h"
#include "reports/TQmBaseReport.h"

#include <cstdint>
#include <string>

QMPRINT_PUBLIC_BEGIN

class TField;

class TQmReportColumn : public TComponent {
    QM_COMPONENT(TQmReportColumn)
public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TQmReportColumn(TComponent* AOwner);
    ~TQmReportColumn() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

    // 1-based position in the report's column list; 0 while the column has no report.
    // Setting it moves the column (the report renumbers); without a report it is ignored.
    int GetIndice() const;
    void SetIndice(int Value);
    // Setting it detaches the column from its report and appends it to Value's list;
    // setting the same report again moves the column to the end.
    TQmBaseReport* Reporte() const { return FReporte; }
    void SetReporte(TQmBaseReport* Value);
    // Printed in the page header, cut to Ancho + the column separation - 1. Default empty.
    const std::string& Titulo() const { return FTitulo; }
    void SetTitulo(const std::string& Value) { FTitulo = Value; }
    // Width in characters; texts are padded and cut to it. Default 10.
    std::uint8_t Ancho() const { return FAncho; }
    void SetAncho(std::uint8_t Value) { FAncho = Value; }
    // Accumulate and print a total of the column. Default False.
    bool SumaColumna() const { return FSumaColumna; }
    void SetSumaColumna(bool Value) { FSumaColumna = Value; }
    // The field shown. Assigning one with an empty Titulo takes the field's label as
    // Titulo and a width from its type as Ancho; a numeric field always makes the column
    // right-aligned.
    TField* DataField() const { return FDataField; }
    void SetField(TField* Value);
    // The field's name, as form files keep it (or, for a declared field, the field
    // itself): a column read with a name finds its field in the report's dataset once that
    // is open (at the latest when the report runs).
    std::string DataFieldName() const;
    void SetDataFieldName(const std::string& Value);
    // FormatFloat pattern of the column's totals (and of fractional values in grids);
    // empty: the field's DisplayFormat, else ",0.00".
    const std::string& Formato() const { return FFormato; }
    void SetFormato(const std::string& Value) { FFormato = Value; }
    // Lets the host replace the text of every cell.
    TQmGetTextEvent OnGetText;
    const TQmGetTextEvent& GetTextEvent() const { return OnGetText; }
    void SetTextEvent(TQmGetTextEvent Value) { OnGetText = std::move(Value); }
    // Within Ancho. Default alLeft.
    TQmAlign Alignment() const { return FAlignment; }
    void SetAlignment(TQmAlign Value) { FAlignment = Value; }

    // State of the last run: the running sum, the first print column, and whether a
    // fractional value went to a grid or sheet.
    double Total() const { return FTotal; }
    std::uint8_t Position() const { return FPosition; }
    bool HasDecimals() const { return FHasDecimals; }

    // Binds a field name read from a form to the field of `dataSet` (open); raises
    // EDatabaseError naming the field when there is none. Does nothing without a name.
    void ResolveField(const TDataSet& dataSet);

private:
    friend class TQmReport;
    friend class TQmQueryReport;

    // What the last run leaves: its total, its decimals, and (from the pages) its position.
    void KeepRun(double total, const std::uint8_t* position, bool hasDecimals)
    {
        FTotal = total;
        FHasDecimals = hasDecimals;
        if (position)
            FPosition = *position;
    }

    int FIndice = 0;
    TQmBaseReport* FReporte = nullptr;
    std::string FTitulo;
    std::uint8_t FAncho = 10;
    bool FSumaColumna = false;
    TField* FDataField = nullptr;
    std::string FPendingField;  // a name from a form, not yet bound
    std::string FFormato;
    TQmAlign FAlignment = alLeft;
    double FTotal = 0;
    std::uint8_t FPosition = 0;
    bool FHasDecimals = false;
};

QMPRINT_PUBLIC_END
